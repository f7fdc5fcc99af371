import { describe, expect, it } from 'vitest';
import type { PreflightFinding, PreflightReport, PreflightResult } from '@/api/records/preflight';
import {
  orderFindings,
  preflightIneligibility,
  preflightState,
  shareGate,
  visibleFindings,
  PREFLIGHT_OTHER_LIMIT_BYTES,
  PREFLIGHT_WORD_LIMIT_BYTES,
} from './preflight-state';

const WORD = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';

function finding(overrides: Partial<PreflightFinding>): PreflightFinding {
  return {
    id: 'f',
    kind: 'spelling',
    quote: 'recieve',
    page: 1,
    offset: 0,
    source: 'rule',
    carriedForward: false,
    resolvedAt: null,
    positionRects: [],
    ...overrides,
  };
}
const result = (status: string, partialReason: PreflightResult['partialReason'] = null): PreflightResult => ({
  status,
  partialReason,
});
const report = (preflight: PreflightResult | null, findings: PreflightFinding[] = []): PreflightReport => ({
  preflight,
  findings,
});

describe('preflightIneligibility', () => {
  it.each([
    [WORD, PREFLIGHT_WORD_LIMIT_BYTES, null],
    [WORD, PREFLIGHT_WORD_LIMIT_BYTES + 1, 'size'],
    ['application/pdf', PREFLIGHT_WORD_LIMIT_BYTES + 1, null],
    ['application/pdf', PREFLIGHT_OTHER_LIMIT_BYTES + 1, 'size'],
    ['text/markdown', 10, null],
    ['text/csv', 10, 'type'],
    ['text/csv', PREFLIGHT_OTHER_LIMIT_BYTES * 2, 'type'],
  ])('%s of %d bytes → %s', (mimeType, sizeBytes, expected) => {
    expect(preflightIneligibility({ mimeType, sizeBytes })).toBe(expected);
  });
});

describe('preflightState', () => {
  it.each([
    ['no result', report(null), 'never-checked'],
    ['queued', report(result('pending')), 'pending'],
    ['running', report(result('running')), 'running'],
    ['failed', report(result('failed')), 'failed'],
    ['failed with findings', report(result('failed'), [finding({})]), 'failed'],
    ['unreadable', report(result('finished', 'unreadable')), 'unreadable'],
    ['clean', report(result('finished')), 'clean'],
    ['any other finished status', report(result('done')), 'clean'],
    ['partial', report(result('finished', 'pages'), [finding({})]), 'partial'],
    ['with findings', report(result('finished'), [finding({})]), 'with-findings'],
  ] as const)('%s', (_name, input, expected) => {
    expect(preflightState(input)).toBe(expected);
  });
});

describe('finding order and filters', () => {
  it('orders by page then offset, findings without page last', () => {
    const ordered = orderFindings([
      finding({ id: 'p2', page: 2, offset: 0 }),
      finding({ id: 'none', page: null, offset: null }),
      finding({ id: 'p1-late', page: 1, offset: 50 }),
      finding({ id: 'p1-early', page: 1, offset: 5 }),
      finding({ id: 'p1-no-offset', page: 1, offset: null }),
    ]);
    expect(ordered.map((f) => f.id)).toEqual(['p1-early', 'p1-late', 'p1-no-offset', 'p2', 'none']);
  });

  const findings = [
    finding({ id: 'a', kind: 'spelling' }),
    finding({ id: 'b', kind: 'spelling', resolvedAt: '2026-01-01T00:00:00Z' }),
    finding({ id: 'c', kind: 'annotation' }),
    finding({ id: 'd', kind: 'repeated_word', resolvedAt: '2026-01-01T00:00:00Z' }),
  ];

  it.each([
    [
      'open',
      null,
      [
        ['annotation', 1],
        ['spelling', 1],
      ],
      ['a', 'c'],
    ],
    [
      'resolved',
      null,
      [
        ['repeated_word', 1],
        ['spelling', 1],
      ],
      ['b', 'd'],
    ],
    [
      'all',
      null,
      [
        ['annotation', 1],
        ['repeated_word', 1],
        ['spelling', 2],
      ],
      ['a', 'b', 'c', 'd'],
    ],
    [
      'all',
      'spelling',
      [
        ['annotation', 1],
        ['repeated_word', 1],
        ['spelling', 2],
      ],
      ['a', 'b'],
    ],
  ] as const)('resolution %s, kind %s: counts over what passes', (resolution, kind, counts, ids) => {
    const visible = visibleFindings(findings, resolution, kind);
    expect(visible.kinds.map((k) => [k.kind, k.count])).toEqual(counts);
    expect(visible.findings.map((f) => f.id).sort()).toEqual(ids);
  });

  it('treats a chosen kind that no longer occurs as all', () => {
    const visible = visibleFindings(findings, 'open', 'repeated_word');
    expect(visible.kind).toBeNull();
    expect(visible.findings.map((f) => f.id).sort()).toEqual(['a', 'c']);
  });

  it('has no kinds and no findings when nothing is resolved yet', () => {
    const visible = visibleFindings([finding({})], 'resolved', null);
    expect(visible.kinds).toEqual([]);
    expect(visible.findings).toEqual([]);
  });
});

describe('shareGate', () => {
  const pdf = { mimeType: 'application/pdf', sizeBytes: 1000 };
  const csv = { mimeType: 'text/csv', sizeBytes: 1000 };
  it.each([
    ['never checked, checkable', pdf, report(null), 'never-checked'],
    ['never checked, not checkable', csv, report(null), null],
    [
      'open findings',
      pdf,
      report(result('finished'), [finding({}), finding({ resolvedAt: 'x' })]),
      'unresolved-findings',
    ],
    ['only resolved findings', pdf, report(result('finished'), [finding({ resolvedAt: 'x' })]), null],
    ['clean', pdf, report(result('finished')), null],
    ['still running', pdf, report(result('running')), null],
  ] as const)('%s', (_name, version, input, expected) => {
    expect(shareGate(version, input)).toBe(expected);
  });
});

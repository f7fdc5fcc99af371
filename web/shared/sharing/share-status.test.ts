import { describe, expect, it } from 'vitest';
import type { ReviewDecision, ShareIntent, ShareStatus, UploaderRole } from '@/api/records/sharing';
import { canShare, canWithdraw, displayShareStatus, isReshare, shareBadge, shareStatusLabel } from './share-status';

type Row = [ShareStatus | null, ReviewDecision | null, UploaderRole, 'agency' | 'client', string | null, boolean];

// share status, decision, uploader side, viewer side → badge label (English), withdraw offered
const rules: Row[] = [
  [null, null, 'client', 'agency', null, false],
  [null, null, 'client', 'client', null, false],
  ['draft', null, 'admin', 'agency', 'Draft', false],
  ['draft', null, 'admin', 'client', 'Draft', false],
  ['draft', null, 'client', 'agency', null, false],
  ['shared', null, 'admin', 'agency', 'Shared', true],
  ['shared', null, 'admin', 'client', null, false],
  ['shared', null, 'client', 'agency', null, true],
  ['shared_for_review', null, 'admin', 'agency', 'In review', true],
  ['shared_for_review', null, 'admin', 'client', 'In review', false],
  ['shared_for_review', 'approved', 'admin', 'agency', 'Approved', false],
  ['shared_for_review', 'approved', 'admin', 'client', 'Approved', false],
  ['shared_for_review', 'changes_requested', 'admin', 'agency', 'Changes requested', false],
  ['shared_for_review', 'changes_requested', 'admin', 'client', 'Changes requested', false],
  ['shared_for_review', 'changes_requested', 'client', 'client', null, false],
];

describe('share badge and withdraw', () => {
  it.each(rules)(
    '%s / decision %s / uploaded by %s / seen by %s → badge %s, withdraw %s',
    (shareStatus, reviewDecision, uploaderRole, viewer, label, withdraw) => {
      const isAdmin = viewer === 'agency';
      expect(shareBadge({ shareStatus, reviewDecision, uploaderRole, isAdmin }, 'en')?.label ?? null).toBe(label);
      expect(canWithdraw({ shareStatus, reviewDecision, isAdmin })).toBe(withdraw);
    },
  );

  it('gives each display status its tone and Dutch label', () => {
    const statuses = ['draft', 'shared_for_review', 'approved', 'changes_requested', 'shared'] as const;
    expect(statuses.map((status) => shareStatusLabel(status, 'nl'))).toEqual([
      { label: 'Concept', tone: 'gray' },
      { label: 'In review', tone: 'amber' },
      { label: 'Goedgekeurd', tone: 'green' },
      { label: 'Wijzigingen gevraagd', tone: 'red' },
      { label: 'Gedeeld', tone: 'blue' },
    ]);
  });

  it('shows a decision only on a version shared for review', () => {
    expect(displayShareStatus('shared', 'approved')).toBe('shared');
    expect(displayShareStatus('draft', 'changes_requested')).toBe('draft');
    expect(displayShareStatus('shared_for_review', 'approved')).toBe('approved');
  });
});

describe('re-share test', () => {
  it.each<[ShareIntent, ShareStatus | null, ReviewDecision | null, boolean]>([
    ['review', 'shared_for_review', null, true],
    ['review', 'shared_for_review', 'approved', false],
    ['review', 'shared_for_review', 'changes_requested', false],
    ['review', 'shared', null, false],
    ['review', 'draft', null, false],
    ['delivery', 'shared', null, true],
    ['delivery', 'shared_for_review', null, false],
    ['delivery', 'draft', null, false],
    ['delivery', null, null, false],
  ])('%s of a %s version with decision %s is a re-share: %s', (intent, shareStatus, reviewDecision, expected) => {
    expect(isReshare(intent, { shareStatus, reviewDecision })).toBe(expected);
  });
});

describe('share button on a file row', () => {
  it.each([
    [true, 'v1', 'draft', true],
    [true, 'v1', 'shared', true],
    [false, 'v1', 'draft', false],
    [true, null, 'draft', false],
    [true, 'v1', null, false],
  ] as const)('manages %s, version %s, status %s → %s', (managesList, currentVersionId, shareStatus, expected) => {
    expect(canShare({ managesList, currentVersionId, shareStatus })).toBe(expected);
  });
});

import type { FileVersion } from '@/api/records/files';
import type { PartialReason, PreflightFinding, PreflightFindingKind, PreflightReport } from '@/api/records/preflight';

const WORD_MIME = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';
export const PREFLIGHT_WORD_LIMIT_BYTES = 20_971_520;
export const PREFLIGHT_OTHER_LIMIT_BYTES = 52_428_800;

const LIMIT_BY_TYPE: Record<string, number> = {
  'application/pdf': PREFLIGHT_OTHER_LIMIT_BYTES,
  'text/plain': PREFLIGHT_OTHER_LIMIT_BYTES,
  'text/markdown': PREFLIGHT_OTHER_LIMIT_BYTES,
  [WORD_MIME]: PREFLIGHT_WORD_LIMIT_BYTES,
};

/** Why a version cannot be checked: its type, else its size; null when it can. */
export type IneligibleReason = 'type' | 'size';

export function preflightIneligibility(version: Pick<FileVersion, 'mimeType' | 'sizeBytes'>): IneligibleReason | null {
  const limit = LIMIT_BY_TYPE[version.mimeType];
  if (limit === undefined) return 'type';
  return version.sizeBytes > limit ? 'size' : null;
}

export type PreflightState =
  'never-checked' | 'pending' | 'running' | 'failed' | 'unreadable' | 'clean' | 'partial' | 'with-findings';

export function preflightState(report: PreflightReport): PreflightState {
  const result = report.preflight;
  if (!result) return 'never-checked';
  if (result.status === 'pending') return 'pending';
  if (result.status === 'running') return 'running';
  if (result.status === 'failed') return 'failed';
  if (result.partialReason === 'unreadable') return 'unreadable';
  if (result.partialReason !== null) return 'partial';
  return report.findings.length === 0 ? 'clean' : 'with-findings';
}

export type BadgedState = Exclude<PreflightState, 'with-findings'>;

export const STATE_TONES: Record<BadgedState, 'gray' | 'blue' | 'red' | 'green' | 'amber'> = {
  'never-checked': 'gray',
  pending: 'blue',
  running: 'blue',
  failed: 'red',
  unreadable: 'red',
  clean: 'green',
  partial: 'amber',
};

/** The kinds in their display order. */
export const FINDING_KINDS: readonly PreflightFindingKind[] = [
  'annotation',
  'dash_consistency',
  'double_space',
  'draft_marker',
  'other',
  'placeholder',
  'quote_consistency',
  'repeated_word',
  'spelling',
];

export type ResolutionFilter = 'all' | 'open' | 'resolved';

export function passesResolution(finding: PreflightFinding, filter: ResolutionFilter): boolean {
  if (filter === 'all') return true;
  return filter === 'resolved' ? finding.resolvedAt !== null : finding.resolvedAt === null;
}

/** By page, then offset, ascending; a missing value after every present one. */
export function orderFindings(findings: readonly PreflightFinding[]): PreflightFinding[] {
  const missingLast = (a: number | null, b: number | null) => {
    if (a === b) return 0;
    if (a === null) return 1;
    if (b === null) return -1;
    return a - b;
  };
  return [...findings].sort((a, b) => missingLast(a.page, b.page) || missingLast(a.offset, b.offset));
}

export interface KindCount {
  kind: PreflightFindingKind;
  count: number;
}

/** Each kind that occurs among the findings, in display order, with its count. */
export function kindCounts(findings: readonly PreflightFinding[]): KindCount[] {
  return FINDING_KINDS.map((kind) => ({ kind, count: findings.filter((f) => f.kind === kind).length })).filter(
    (entry) => entry.count > 0,
  );
}

export interface VisibleFindings {
  kinds: KindCount[];
  /** The chosen kind, or null for all (also when the chosen kind no longer occurs). */
  kind: PreflightFindingKind | null;
  findings: PreflightFinding[];
}

export function visibleFindings(
  findings: readonly PreflightFinding[],
  resolution: ResolutionFilter,
  chosenKind: PreflightFindingKind | null,
): VisibleFindings {
  const passing = findings.filter((f) => passesResolution(f, resolution));
  const kinds = kindCounts(passing);
  const kind = chosenKind !== null && kinds.some((k) => k.kind === chosenKind) ? chosenKind : null;
  return { kinds, kind, findings: orderFindings(kind === null ? passing : passing.filter((f) => f.kind === kind)) };
}

export type ShareGate = 'never-checked' | 'unresolved-findings' | null;

/** What pressing Share asks first, once the version's report has been read. */
export function shareGate(version: Pick<FileVersion, 'mimeType' | 'sizeBytes'>, report: PreflightReport): ShareGate {
  if (!report.preflight) return preflightIneligibility(version) === null ? 'never-checked' : null;
  return unresolvedCount(report) > 0 ? 'unresolved-findings' : null;
}

export function unresolvedCount(report: PreflightReport): number {
  return report.findings.filter((f) => f.resolvedAt === null).length;
}

export type { PartialReason };

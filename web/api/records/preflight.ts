export type PreflightStatus = 'pending' | 'running' | 'failed' | (string & {});

export type PartialReason = 'deadline' | 'pages' | 'textLength' | 'unreadable';

export interface PreflightResult {
  /** `pending`, `running`, `failed`, or another value once the check has finished. */
  status: PreflightStatus;
  /** For a finished check: null when the whole document was checked. */
  partialReason: PartialReason | null;
}

export type PreflightFindingKind =
  | 'annotation'
  | 'dash_consistency'
  | 'double_space'
  | 'draft_marker'
  | 'other'
  | 'placeholder'
  | 'quote_consistency'
  | 'repeated_word'
  | 'spelling';

/** A box covering a passage, as percentages of the drawn page. */
export interface PositionRect {
  page: number;
  xPercent: number;
  yPercent: number;
  widthPercent: number;
  heightPercent: number;
}

export interface PreflightFinding {
  id: string;
  kind: PreflightFindingKind;
  /** The passage found; may be empty. */
  quote: string;
  page: number | null;
  /** Orders findings on the same page. */
  offset: number | null;
  /** `rule` for a fixed rule's finding; any other value is a model's finding. */
  source: 'rule' | (string & {});
  /** Taken over from the previous version's check. */
  carriedForward: boolean;
  resolvedAt: string | null;
  positionRects: PositionRect[];
}

/** The check of one version: null when it was never checked. */
export interface PreflightReport {
  preflight: PreflightResult | null;
  findings: PreflightFinding[];
}

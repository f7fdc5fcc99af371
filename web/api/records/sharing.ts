/** Share state of a version; null when the version has no sharing at all (client uploads). */
export type ShareStatus = 'draft' | 'shared' | 'shared_for_review';

export type ReviewDecision = 'approved' | 'changes_requested';

/** Which side uploaded a file or version. */
export type UploaderRole = 'admin' | 'client';

/** What a share asks of the client: a decision, or nothing. */
export type ShareIntent = 'review' | 'delivery';

/** One version to share in bulk. */
export interface ShareTarget {
  fileId: string;
  fileVersionId: string;
  /** The file's name. */
  name: string;
}

/** One entry of the answer to a bulk share. */
export interface BulkShareResult {
  fileVersionId: string;
  status: 'shared' | 'already_shared' | 'error';
}

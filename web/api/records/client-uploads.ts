/** A file category of the file-type table. */
export type FileCategory = 'document' | 'image' | 'audio' | 'video' | 'archive' | 'design';

/** One folder of an upload's location, outermost first. */
export interface ClientUploadLocationSegment {
  name: string;
  /** Set when the segment is a client's root folder. */
  clientId: string | null;
  /** Set when the segment is a project's root folder. */
  projectId: string | null;
}

export interface ClientUpload {
  /** The uploaded file. */
  id: string;
  name: string;
  kind: FileCategory;
  /** Who uploaded it. */
  createdBy: string;
  uploadedByName: string | null;
  /** The version that downloads. */
  currentVersionId: string | null;
  sizeBytes: number | null;
  /** ISO 8601 timestamp. */
  uploadedAt: string | null;
  location: ClientUploadLocationSegment[];
}

/** Narrows the organisation's client uploads to a client and a project. */
export interface ClientUploadFilter {
  clientId?: string;
  projectId?: string;
}

import type { ReviewDecision, ShareStatus, UploaderRole } from './sharing';

/** An entry of a folder listing. */
export interface Folder {
  id: string;
  name: string;
  /** The folder is a home folder. */
  isHome: boolean;
  /** Set when the folder is the root folder of a client. */
  clientId: string | null;
  /** Set when the folder is the root folder of a project. */
  projectId: string | null;
}

/** Where a file lives, as flat lists and the file page read it. */
export interface FileLocation {
  clientId: string;
  clientFolderId: string;
  projectId: string;
  projectFolderId: string;
  projectName?: string;
}

/** A file as folder listings, flat lists and `getFile` answer it. */
export interface PortalFile {
  id: string;
  /** File name including its extension. */
  name: string;
  mimeType: string;
  sizeBytes: number;
  /** ISO 8601 timestamp, or empty. */
  lastModifiedAt: string;
  /** Null when the file has no active version. */
  currentVersionId: string | null;
  shareStatus: ShareStatus | null;
  reviewDecision: ReviewDecision | null;
  uploadedByRole: UploaderRole;
  /** User id of the uploader. */
  createdBy: string;
  /** Display name of the uploader. */
  ownerName: string;
  folderId: string;
  location?: FileLocation | null;
}

export interface FolderContents {
  folders: Folder[];
  files: PortalFile[];
}

/** One crumb of a folder path, from the top folder down to the asked folder. */
export interface FolderPathEntry {
  id: string;
  name: string;
}

/** Where and how the bytes of a new file or version are sent. */
export interface UploadTicket {
  uploadUrl: string;
  /** The HTTP method of the transfer. */
  method: string;
  /** Header names and values to send with the transfer. */
  headers: Record<string, string>;
  fileId: string;
  fileVersionId: string;
  storageKey: string;
}

/** An address the web view loads directly, without the client's headers. */
export interface SignedUrl {
  url: string;
}

/** One version of a file. */
export interface FileVersion {
  id: string;
  /** Number of the version within the file; the highest active one is the latest. */
  versionNumber: number;
  /** File name of this version. */
  name: string;
  mimeType: string;
  sizeBytes: number;
  /** Set when the version is archived. */
  archivedAt: string | null;
  shareStatus: ShareStatus | null;
  reviewDecision: ReviewDecision | null;
  /** User id of the uploader. */
  uploadedBy: string;
  uploaderRole: UploaderRole;
}

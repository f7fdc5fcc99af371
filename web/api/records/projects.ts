export interface Project {
  id: string;
  name: string;
  clientId: string;
  /** The project's top folder. */
  folderId: string;
  /** Null while the project is active. */
  archivedAt: string | null;
  /** ISO 8601 timestamp; lists order by comparing these texts. */
  lastActivityAt: string;
  fileCount: number;
  /** Present in the entries of `listActiveProjects`. */
  clientName?: string;
}

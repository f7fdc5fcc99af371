import type { FolderContents, PortalFile } from '@/api/records/files';
import { uniqueFileName } from './file-names';
import { newUploadItem, type UploadQueueItem } from './upload-item';
import type { UploadQuestions } from './upload-questions';

/** What the user may do with a file whose name is taken in the destination. */
export type ConflictChoice = 'replace' | 'add-version' | 'keep-both';

/** One name conflict waiting for the user. */
export interface UploadConflict {
  id: string;
  destinationFolderId: string | null;
  file: File;
  /** The destination's file of the same name. */
  match: Pick<PortalFile, 'id' | 'name' | 'uploadedByRole'>;
  /** The choices offered, in the order shown; the first is preselected. */
  options: readonly ConflictChoice[];
  /** Receives the user's choice; null cancels this one file. */
  choose: (choice: ConflictChoice | null) => void;
}

export type DestinationFolderId = string | null | (() => string | null);

export interface UploadConflictResolverOptions {
  /** The folder's listing through the query cache (a fresh enough cached one as it stands). */
  readListing: (folderId: string | null) => Promise<FolderContents>;
  enqueueAndWait: (items: readonly UploadQueueItem[]) => Promise<void>;
  /** Narrows the destination's files that count as taken names. */
  filterCollisionCandidates?: (files: readonly PortalFile[]) => readonly PortalFile[];
  /** The uploader is on the agency side (true) or the client side (false). */
  isAdmin: boolean;
  /** Where the questions are asked: the application's, which outlive the screen. */
  questions?: UploadQuestions;
}

/** Replace and new version only for a file uploaded by the uploader's own side; Keep both always. */
export function conflictOptions(match: Pick<PortalFile, 'uploadedByRole'>, isAdmin: boolean): ConflictChoice[] {
  const ownSide = isAdmin ? 'admin' : 'client';
  return match.uploadedByRole === ownSide ? ['replace', 'add-version', 'keep-both'] : ['keep-both'];
}

/**
 * Puts files into the queue, asking the user first about each name that is taken in the
 * destination. Conflicts are asked one at a time in arrival order.
 */
export class UploadConflictResolver {
  private conflicts: readonly UploadConflict[] = [];
  /** Uploads this resolver started that have not ended, by the name they were checked under. */
  private readonly running = new Map<string, Promise<void>>();

  constructor(private options: UploadConflictResolverOptions) {}

  /** Later batches use these options; a batch under way keeps its own. */
  configure(options: UploadConflictResolverOptions): void {
    this.options = options;
  }

  /** The conflicts of this resolver waiting for the user, in arrival order. */
  readonly getConflicts = () => this.conflicts;

  async enqueueResolvingCollisions(files: readonly File[], destination: DestinationFolderId): Promise<void> {
    const options = this.options;
    const folderId = typeof destination === 'function' ? destination() : destination;
    const located = folderId ? { folderId } : {};
    for (const file of files) {
      await this.running.get(file.name);
      const listing = await options.readListing(folderId);
      const candidates = options.filterCollisionCandidates?.(listing.files) ?? listing.files;
      const match = candidates.find((candidate) => candidate.name === file.name);
      if (!match) {
        void this.track(file.name, options.enqueueAndWait([newUploadItem(file, located)]));
        continue;
      }
      const choice = await this.ask(file, folderId, match, conflictOptions(match, options.isAdmin), options.questions);
      let item: UploadQueueItem;
      if (choice === null) continue;
      if (choice === 'replace') item = newUploadItem(file, { ...located, replacesFileId: match.id });
      else if (choice === 'add-version') item = newUploadItem(file, { fileId: match.id });
      else {
        const everyName = (await options.readListing(folderId)).files.map((entry) => entry.name);
        item = newUploadItem(file, { ...located, fileName: uniqueFileName(file.name, everyName) });
      }
      await this.track(file.name, options.enqueueAndWait([item]));
    }
  }

  private track(name: string, upload: Promise<void>): Promise<void> {
    const ended = upload.catch(() => undefined);
    this.running.set(name, ended);
    void ended.then(() => {
      if (this.running.get(name) === ended) this.running.delete(name);
    });
    return ended;
  }

  private ask(
    file: File,
    destinationFolderId: string | null,
    match: PortalFile,
    choices: ConflictChoice[],
    questions: UploadQuestions | undefined,
  ): Promise<ConflictChoice | null> {
    return new Promise((resolve) => {
      const conflict: UploadConflict = {
        id: crypto.randomUUID(),
        destinationFolderId,
        file,
        match,
        options: choices,
        choose: (choice) => {
          if (!this.conflicts.includes(conflict)) return;
          this.conflicts = this.conflicts.filter((entry) => entry !== conflict);
          questions?.remove(question);
          resolve(choice !== null && choices.includes(choice) ? choice : null);
        },
      };
      const question = { kind: 'name-conflict', conflict } as const;
      this.conflicts = [...this.conflicts, conflict];
      questions?.add(question);
    });
  }
}

import { toast } from 'sonner';
import { errorMessageOf } from '@/api/run-server-call';
import { reportError } from '@/foundation/base/error-reporting';
import type { Locale } from '@/foundation/base/locale';
import { appUploadActivity, type UploadActivity } from './upload-activity';
import { UploadCardController } from './upload-card-store';
import type { UploadOutcome, UploadQueueItem } from './upload-item';
import { UploadWorker, type UploadOne } from './upload-worker';

export interface UploadQueueOptions {
  /** Refreshes the listings that show the item after it succeeded. */
  invalidateFolderContents: (item: UploadQueueItem) => Promise<void> | void;
  /** Refreshes a file's versions after a new version of it succeeded. */
  invalidateFileVersions: (fileId: string) => Promise<void> | void;
  /** The language of the notices, read when each is shown. */
  locale: () => Locale;
  uploadOne: UploadOne;
  /** Makes the card's hold for a batch; the application's one card unless a test gives another. */
  makeCardController?: (
    actions: { cancelActive: () => void; cancelPending: (itemId: string) => void },
    locale: () => Locale,
  ) => Pick<UploadCardController, 'setActive' | 'setQueued' | 'succeed' | 'dismiss'>;
  /** Where a running batch is recorded; the page's record unless a test gives another. */
  activity?: UploadActivity;
}

/**
 * A screen's upload queue: one file at a time, with the card showing the batch and one summary
 * notice at its end. Leaving the screen does not stop it.
 */
export class UploadQueue {
  private readonly worker: UploadWorker;
  private notStarted: UploadQueueItem[] = [];
  private succeeded = 0;
  private lastFileName = '';
  private readonly waiters = new Map<string, () => void>();
  private card: ReturnType<NonNullable<UploadQueueOptions['makeCardController']>> | null = null;
  private uploading = false;
  private releaseActivity: (() => void) | null = null;
  private readonly listeners = new Set<() => void>();

  constructor(private readonly options: UploadQueueOptions) {
    this.worker = new UploadWorker(options.uploadOne, {
      started: (item) => this.started(item),
      progressed: (item, loaded, total) => this.batchCard().setActive(item.file.name, loaded, total),
      ended: (item, outcome) => this.ended(item, outcome),
      drained: () => this.drained(),
    });
  }

  readonly enqueue = (items: readonly UploadQueueItem[]): void => {
    if (items.length === 0) return;
    this.notStarted.push(...items);
    this.setUploading(true);
    this.worker.enqueue(items);
    this.showQueued();
  };

  /** Completes once every one of these items has ended, whatever its outcome. */
  readonly enqueueAndWait = (items: readonly UploadQueueItem[]): Promise<void> => {
    const ends = items.map((item) => new Promise<void>((resolve) => this.waiters.set(item.id, resolve)));
    this.enqueue(items);
    return Promise.all(ends).then(() => undefined);
  };

  readonly cancelActive = (): void => this.worker.cancelActive();

  readonly cancelPending = (itemId: string): void => this.worker.cancelPending(itemId);

  /** True from the first enqueue of a batch until the queue has drained. */
  readonly isUploading = (): boolean => this.uploading;

  readonly subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private batchCard() {
    if (!this.card) {
      const actions = { cancelActive: this.cancelActive, cancelPending: this.cancelPending };
      this.card = this.options.makeCardController
        ? this.options.makeCardController(actions, this.options.locale)
        : new UploadCardController(actions, this.options.locale);
    }
    return this.card;
  }

  private showQueued(): void {
    this.batchCard().setQueued(this.notStarted.map((item) => ({ id: item.id, fileName: item.file.name })));
  }

  private leaveList(item: UploadQueueItem): void {
    const before = this.notStarted.length;
    this.notStarted = this.notStarted.filter((entry) => entry.id !== item.id);
    if (this.notStarted.length !== before) this.showQueued();
  }

  private started(item: UploadQueueItem): void {
    this.leaveList(item);
    this.batchCard().setActive(item.file.name, 0, item.file.size);
  }

  private ended(item: UploadQueueItem, outcome: UploadOutcome): void {
    if (outcome.status === 'ok') {
      this.succeeded += 1;
      this.lastFileName = item.file.name;
      void this.refreshAfter(item).finally(() => this.release(item));
      return;
    }
    if (outcome.status === 'error') {
      const { error } = outcome;
      toast.error(typeof error === 'string' ? error : errorMessageOf(error, this.options.locale()));
    } else {
      this.leaveList(item);
    }
    this.release(item);
  }

  /** The listings showing the item are fresh before anyone waiting for it goes on. */
  private async refreshAfter(item: UploadQueueItem): Promise<void> {
    try {
      const { fileId } = item;
      await Promise.all([
        this.options.invalidateFolderContents(item),
        fileId ? this.options.invalidateFileVersions(fileId) : undefined,
      ]);
    } catch (error) {
      reportError(error);
    }
  }

  private release(item: UploadQueueItem): void {
    const waiter = this.waiters.get(item.id);
    this.waiters.delete(item.id);
    waiter?.();
  }

  private drained(): void {
    const card = this.batchCard();
    if (this.succeeded === 0) card.dismiss();
    else card.succeed(this.succeeded, this.lastFileName);
    this.succeeded = 0;
    this.card = null;
    this.setUploading(false);
  }

  private setUploading(uploading: boolean): void {
    if (this.uploading === uploading) return;
    this.uploading = uploading;
    if (uploading) this.releaseActivity = (this.options.activity ?? appUploadActivity).hold();
    else this.releaseActivity?.();
    this.listeners.forEach((listener) => listener());
  }
}

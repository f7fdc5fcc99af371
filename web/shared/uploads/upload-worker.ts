import { reportError } from '@/foundation/base/error-reporting';
import type { ProgressListener } from './send-file-bytes';
import { INTERNAL_ERROR, type UploadOutcome, type UploadQueueItem } from './upload-item';

/** What the worker tells its queue, in the order things happen. */
export interface UploadWorkerEvents {
  started(item: UploadQueueItem): void;
  progressed(item: UploadQueueItem, loaded: number, total: number): void;
  ended(item: UploadQueueItem, outcome: UploadOutcome): void;
  drained(): void;
}

export type UploadOne = (
  item: UploadQueueItem,
  onProgress: ProgressListener,
  signal: AbortSignal,
) => Promise<UploadOutcome>;

/** Uploads items one at a time, first in first out; items added while it runs join the batch. */
export class UploadWorker {
  private readonly pending: UploadQueueItem[] = [];
  private running = false;
  private active: AbortController | null = null;

  constructor(
    private readonly uploadOne: UploadOne,
    private readonly events: UploadWorkerEvents,
  ) {}

  enqueue(items: readonly UploadQueueItem[]): void {
    this.pending.push(...items);
    if (this.running) return;
    this.running = true;
    void this.run();
  }

  /** Raises the active item's cancel signal; nothing happens when none is active. */
  cancelActive(): void {
    this.active?.abort();
  }

  /** Takes a waiting item off the list, which then never starts. */
  cancelPending(itemId: string): void {
    const item = this.pending.find((entry) => entry.id === itemId);
    if (!item) return;
    this.pending.splice(this.pending.indexOf(item), 1);
    this.tell(() => this.events.ended(item, { status: 'cancelled' }));
  }

  private async run(): Promise<void> {
    for (let item = this.pending.shift(); item; item = this.pending.shift()) {
      const current = item;
      const cancel = new AbortController();
      this.active = cancel;
      let outcome: UploadOutcome;
      try {
        this.events.started(current);
        outcome = await this.uploadOne(
          current,
          (loaded, total) => this.events.progressed(current, loaded, total),
          cancel.signal,
        );
      } catch (error) {
        reportError(error);
        outcome = { status: 'error', error: INTERNAL_ERROR };
      }
      this.active = null;
      this.tell(() => this.events.ended(current, outcome));
    }
    this.running = false;
    this.tell(() => this.events.drained());
  }

  /** A fault in the bookkeeping is reported; it never stops the worker. */
  private tell(event: () => void): void {
    try {
      event();
    } catch (error) {
      reportError(error);
    }
  }
}

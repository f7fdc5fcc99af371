import { toast } from 'sonner';
import { formatMessage } from '@/foundation/base/format-message';
import type { Locale } from '@/foundation/base/locale';
import { uploadCardEn, uploadCardNl } from './upload-card-texts';

export interface ActiveUpload {
  fileName: string;
  loaded: number;
  total: number;
}

export interface QueuedUpload {
  id: string;
  fileName: string;
}

export interface UploadCardState {
  phase: 'hidden' | 'uploading';
  active: ActiveUpload | null;
  queued: readonly QueuedUpload[];
  /** Whether the details are expanded; they start so and are expanded again after each batch. */
  open: boolean;
  cancelActive: () => void;
  cancelPending: (itemId: string) => void;
}

const ignore = () => undefined;

const HIDDEN: UploadCardState = {
  phase: 'hidden',
  active: null,
  queued: [],
  open: true,
  cancelActive: ignore,
  cancelPending: ignore,
};

/** The one upload card of the application: its state, read by the card and written by controllers. */
export class UploadCardStore {
  private state = HIDDEN;
  private owner: UploadCardController | null = null;
  private readonly listeners = new Set<() => void>();

  readonly subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly getSnapshot = () => this.state;

  setOpen(open: boolean): void {
    this.update({ ...this.state, open });
  }

  /** @internal for controllers */
  write(controller: UploadCardController, change: Partial<UploadCardState>, takeOver: boolean): void {
    if (takeOver) this.owner = controller;
    if (this.owner !== controller) return;
    this.update({ ...this.state, ...change });
  }

  /** @internal for controllers: hides the card when this controller shows it. */
  release(controller: UploadCardController): void {
    if (this.owner !== controller) return;
    this.owner = null;
    this.update(HIDDEN);
  }

  private update(next: UploadCardState): void {
    this.state = next;
    this.listeners.forEach((listener) => listener());
  }
}

export const uploadCardStore = new UploadCardStore();

/**
 * One batch's hold on the card. Its first `setActive` shows the card; while two screens'
 * batches run at once the card shows the one that started an item last, and each batch ends
 * with its own summary.
 */
export class UploadCardController {
  private queued: readonly QueuedUpload[] = [];

  constructor(
    private readonly actions: { cancelActive: () => void; cancelPending: (itemId: string) => void },
    private readonly locale: () => Locale,
    private readonly store: UploadCardStore = uploadCardStore,
  ) {}

  setActive(fileName: string, loaded: number, total: number): void {
    this.store.write(
      this,
      { phase: 'uploading', active: { fileName, loaded, total }, queued: this.queued, ...this.actions },
      true,
    );
  }

  setQueued(queued: readonly QueuedUpload[]): void {
    this.queued = queued;
    this.store.write(this, { queued }, false);
  }

  /** Hides the card and shows the batch's summary notice. */
  succeed(count: number, lastFileName: string): void {
    this.dismiss();
    const t = this.locale() === 'nl' ? uploadCardNl : uploadCardEn;
    toast.success(
      count === 1 ? formatMessage(t.oneUploaded, { fileName: lastFileName }) : formatMessage(t.manyUploaded, { count }),
    );
  }

  dismiss(): void {
    this.queued = [];
    this.store.release(this);
  }
}

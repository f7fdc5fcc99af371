/**
 * Whether any upload of the page is under way: a queue's batch or a folder upload. Each holds
 * the activity from its start and lets go at its end, whichever screen started it.
 */
export class UploadActivity {
  private holds = 0;
  private readonly listeners = new Set<() => void>();

  readonly subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly isBusy = (): boolean => this.holds > 0;

  /** Marks an upload as running; the answer ends it (once, however often it is called). */
  hold(): () => void {
    this.change(1);
    let released = false;
    return () => {
      if (released) return;
      released = true;
      this.change(-1);
    };
  }

  private change(by: number): void {
    const wasBusy = this.isBusy();
    this.holds += by;
    if (wasBusy !== this.isBusy()) this.listeners.forEach((listener) => listener());
  }
}

/** The page's one record of running uploads. */
export const appUploadActivity = new UploadActivity();

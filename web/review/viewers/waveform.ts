export const WAVEFORM_BUCKETS = 200;
export const WAVEFORM_FLOOR = 0.04;
/** Longer recordings get no waveform: decoding them costs too much memory and time. */
export const WAVEFORM_MAX_SECONDS = 1_200;

export function waveformAllowed(durationSeconds: number | null): boolean {
  return durationSeconds !== null && durationSeconds > 0 && durationSeconds <= WAVEFORM_MAX_SECONDS;
}

/**
 * A turn of the event loop through a message, not a timer: chained zero-delay timers are held
 * back to 4 ms each after the first few, which alone would cost 200 buckets most of a second.
 */
export function giveTurn(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/**
 * Peaks taken while a recording's samples arrive in blocks, for a recording whose sample count is
 * known before the first block: 200 buckets of floor(count ÷ 200) samples (at least one), the
 * last running to the end, so samples past the expected count fall into it. The event loop gets
 * a turn after every finished bucket.
 */
export class PeakBuckets {
  readonly #bucketSize: number;
  readonly #peaks = new Float64Array(WAVEFORM_BUCKETS);
  readonly #yieldToEventLoop: () => Promise<void>;
  #position = 0;
  #finished = 0;

  constructor(sampleCount: number, yieldToEventLoop: () => Promise<void> = giveTurn) {
    this.#bucketSize = Math.max(1, Math.floor(sampleCount / WAVEFORM_BUCKETS));
    this.#yieldToEventLoop = yieldToEventLoop;
  }

  /** Adds the next `length` samples of every channel (each channel holding at least that many). */
  async add(channels: readonly Float32Array[], length = channels[0]?.length ?? 0): Promise<void> {
    let index = 0;
    while (index < length) {
      const bucket = Math.min(WAVEFORM_BUCKETS - 1, Math.floor(this.#position / this.#bucketSize));
      const bucketEnd = bucket === WAVEFORM_BUCKETS - 1 ? Infinity : (bucket + 1) * this.#bucketSize;
      const end = Math.min(length, index + (bucketEnd - this.#position));
      let peak = this.#peaks[bucket]!;
      for (const channel of channels) {
        for (let sample = index; sample < end; sample++) {
          const value = Math.abs(channel[sample]!);
          if (value > peak) peak = value;
        }
      }
      this.#peaks[bucket] = peak;
      this.#position += end - index;
      index = end;
      if (this.#position === bucketEnd) await this.#finishBucketsBelow(bucket + 1);
    }
  }

  /** The peaks scaled to the largest and raised to the floor; no samples, no peaks. */
  async finish(): Promise<number[]> {
    if (this.#position === 0) return [];
    await this.#finishBucketsBelow(WAVEFORM_BUCKETS);
    const highest = Math.max(...this.#peaks);
    return Array.from(this.#peaks, (peak) =>
      highest === 0 ? WAVEFORM_FLOOR : Math.max(WAVEFORM_FLOOR, peak / highest),
    );
  }

  async #finishBucketsBelow(bucket: number): Promise<void> {
    while (this.#finished < bucket) {
      this.#finished++;
      await this.#yieldToEventLoop();
    }
  }
}

/**
 * Peaks of a recording: its samples cut into 200 buckets (the last running to the end), each
 * the largest absolute sample over all channels, scaled to the largest peak and raised to the
 * floor. The event loop gets a turn after every bucket. No samples, no peaks.
 */
export async function waveformPeaks(
  channels: readonly Float32Array[],
  yieldToEventLoop: () => Promise<void> = giveTurn,
): Promise<number[]> {
  const buckets = new PeakBuckets(channels[0]?.length ?? 0, yieldToEventLoop);
  await buckets.add(channels);
  return buckets.finish();
}

/** The bars drawn for a timeline: 2 pixels wide with 2 between them. */
export function barCountFor(widthPx: number): number {
  return Math.max(0, Math.floor((widthPx + 2) / 4));
}

/** Each bar takes the largest peak of its share of the peaks; heights in percent, rounded. */
export function resamplePeaks(peaks: readonly number[], bars: number): number[] {
  if (peaks.length === 0 || bars <= 0) return [];
  return Array.from({ length: bars }, (_, bar) => {
    const start = Math.floor((bar * peaks.length) / bars);
    const end = Math.max(start + 1, Math.floor(((bar + 1) * peaks.length) / bars));
    return Math.round(Math.max(...peaks.slice(start, end)) * 100);
  });
}

/** The pulsing placeholder while peaks are computed, as fractions of the height. */
export function placeholderBar(index: number): number {
  return 0.3 + 0.25 * Math.abs(Math.sin(0.5 * index));
}

/** A run of a recording's frames: `count` from `first`. */
export interface FrameRun {
  first: number;
  count: number;
}

/** `total` frames cut into `runs` runs of about equal length, in order, each frame in one. */
export function cutEvenly(total: number, runs: number): FrameRun[] {
  return Array.from({ length: runs }, (_, index) => {
    const first = Math.floor((index * total) / runs);
    return { first, count: Math.floor(((index + 1) * total) / runs) - first };
  });
}

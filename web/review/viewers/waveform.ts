export const WAVEFORM_BUCKETS = 200;
export const WAVEFORM_FLOOR = 0.04;
/** Longer recordings get no waveform: decoding them costs too much memory and time. */
export const WAVEFORM_MAX_SECONDS = 1_200;

export function waveformAllowed(durationSeconds: number | null): boolean {
  return durationSeconds !== null && durationSeconds > 0 && durationSeconds <= WAVEFORM_MAX_SECONDS;
}

const giveTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * Peaks of a recording: its samples cut into 200 buckets (the last running to the end), each
 * the largest absolute sample over all channels, scaled to the largest peak and raised to the
 * floor. The event loop gets a turn after every bucket. No samples, no peaks.
 */
export async function waveformPeaks(
  channels: readonly Float32Array[],
  yieldToEventLoop: () => Promise<void> = giveTurn,
): Promise<number[]> {
  const sampleCount = channels[0]?.length ?? 0;
  if (sampleCount === 0) return [];
  const bucketSize = Math.max(1, Math.floor(sampleCount / WAVEFORM_BUCKETS));
  const peaks: number[] = [];
  for (let bucket = 0; bucket < WAVEFORM_BUCKETS; bucket++) {
    const start = bucket * bucketSize;
    const end = bucket === WAVEFORM_BUCKETS - 1 ? sampleCount : Math.min(sampleCount, start + bucketSize);
    let peak = 0;
    for (const channel of channels) {
      for (let index = start; index < end; index++) {
        const value = Math.abs(channel[index] ?? 0);
        if (value > peak) peak = value;
      }
    }
    peaks.push(peak);
    await yieldToEventLoop();
  }
  const highest = Math.max(...peaks);
  return peaks.map((peak) => (highest === 0 ? WAVEFORM_FLOOR : Math.max(WAVEFORM_FLOOR, peak / highest)));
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

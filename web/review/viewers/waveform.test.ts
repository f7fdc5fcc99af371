import { describe, expect, it } from 'vitest';
import { barCountFor, PeakBuckets, resamplePeaks, waveformAllowed, waveformPeaks } from './waveform';

const noWait = () => Promise.resolve();

describe('waveform peaks', () => {
  it('gives a silent recording 200 peaks at the floor', async () => {
    const peaks = await waveformPeaks([new Float32Array(44_100)], noWait);
    expect(peaks).toHaveLength(200);
    expect(new Set(peaks)).toEqual(new Set([0.04]));
  });

  it('scales to the loudest bucket, over all channels, with the rest at the floor', async () => {
    const left = new Float32Array(2_000);
    const right = new Float32Array(2_000);
    left[15] = 0.25; // bucket 1
    right[1_995] = -0.5; // the last bucket
    const peaks = await waveformPeaks([left, right], noWait);
    expect(peaks[1]).toBe(0.5);
    expect(peaks[199]).toBe(1);
    expect(peaks[0]).toBe(0.04);
  });

  it('lets the last bucket run to the end', async () => {
    const samples = new Float32Array(450); // buckets of 2; the last holds 52 samples
    samples[449] = 1;
    const peaks = await waveformPeaks([samples], noWait);
    expect(peaks[199]).toBe(1);
  });

  it('handles fewer samples than buckets with one sample each', async () => {
    const samples = Float32Array.from([0.1, 0.2, 0.4]);
    const peaks = await waveformPeaks([samples], noWait);
    expect(peaks.slice(0, 3)).toEqual([0.25, 0.5, 1]);
    expect(peaks).toHaveLength(200);
  });

  it('gives no peaks for a recording without samples', async () => {
    expect(await waveformPeaks([new Float32Array(0)], noWait)).toEqual([]);
  });

  it('yields to the event loop after every bucket', async () => {
    let turns = 0;
    await waveformPeaks([new Float32Array(1_000)], () => {
      turns++;
      return Promise.resolve();
    });
    expect(turns).toBe(200);
  });

  describe('taken block by block', () => {
    // Two channels with a few loud samples spread over the buckets, the loudest in the last.
    const count = 4_321;
    const left = Float32Array.from({ length: count }, (_, index) => (index % 97 === 0 ? index / count : 0.01));
    const right = Float32Array.from({ length: count }, (_, index) => (index === count - 1 ? -1 : 0));

    async function inBlocks(size: number, sampleCount = count, channels = [left, right]) {
      let turns = 0;
      const buckets = new PeakBuckets(sampleCount, () => {
        turns++;
        return Promise.resolve();
      });
      const length = channels[0]!.length;
      for (let start = 0; start < length; start += size) {
        const end = Math.min(length, start + size);
        await buckets.add(
          channels.map((channel) => channel.subarray(start, end)),
          end - start,
        );
      }
      return { peaks: await buckets.finish(), turns };
    }

    it.each([1, 7, 21, 576, count])('gives the same peaks and turns in blocks of %i as all at once', async (size) => {
      const whole = await waveformPeaks([left, right], noWait);
      expect(await inBlocks(size)).toEqual({ peaks: whole, turns: 200 });
    });

    it('puts samples past the announced count into the last bucket', async () => {
      const { peaks } = await inBlocks(100, 4_000);
      expect(peaks[199]).toBe(1);
      expect(peaks.slice(0, 199).every((peak) => peak < 1)).toBe(true);
    });

    it('leaves buckets the samples never reached at the floor', async () => {
      const loud = new Float32Array(1_000).fill(0.5);
      const { peaks, turns } = await inBlocks(64, 2_000, [loud]);
      expect(peaks.slice(0, 100)).toEqual(Array(100).fill(1));
      expect(peaks.slice(100)).toEqual(Array(100).fill(0.04));
      expect(turns).toBe(200);
    });
  });

  it.each([
    [null, false],
    [0, false],
    [1, true],
    [1_200, true],
    [1_201, false],
  ])('a recording of %s seconds gets a waveform: %s', (duration, allowed) => {
    expect(waveformAllowed(duration)).toBe(allowed);
  });

  it('draws 2-pixel bars 2 pixels apart, each the highest of its share', () => {
    expect(barCountFor(398)).toBe(100);
    expect(resamplePeaks([0.1, 0.9, 0.3, 0.4], 2)).toEqual([90, 40]);
    expect(resamplePeaks([0.5], 3)).toEqual([50, 50, 50]);
  });
});

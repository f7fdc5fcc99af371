// The waveform a recording should get, worked out apart from the portal: ffmpeg decodes every
// frame's samples, the encoder's delay kept, and the portal's own peak rule takes them.
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { expect } from 'vitest';
import { WAVEFORM_KEY_PREFIX } from '../../../web/review/viewers/preview-storage';
import { waveformPeaks } from '../../../web/review/viewers/waveform';
import { repoRoot } from './desktop-session';

/** A function body run in the page: the waveform it stored, as stored, or null. */
export const READ_STORED_WAVEFORM = `
  const key = Object.keys(sessionStorage).find((name) => name.startsWith(${JSON.stringify(WAVEFORM_KEY_PREFIX)}));
  return key ? sessionStorage.getItem(key) : null;`;

/** The peaks of the demo recording `name`. */
async function expectedPeaks(name: string): Promise<number[]> {
  const { stdout } = await promisify(execFile)(
    'ffmpeg',
    ['-v', 'error', '-flags2', '+skip_manual', '-i', join(repoRoot, 'build/samples', name), '-f', 'f32le', '-'],
    { encoding: 'buffer', maxBuffer: 64 * 1024 * 1024 },
  );
  const samples = new Float32Array(stdout.buffer, stdout.byteOffset, stdout.byteLength / 4);
  return waveformPeaks([samples], () => Promise.resolve());
}

/** The waveform a page stored (read by `READ_STORED_WAVEFORM`) is that of `recording`, bucket by bucket. */
export async function expectStoredPeaks(stored: string | null, recording: string): Promise<void> {
  const peaks = JSON.parse(stored ?? '[]') as number[];
  const expected = await expectedPeaks(recording);
  expect(peaks).toHaveLength(200);
  peaks.forEach((peak, bucket) => expect(peak, `${recording}, bucket ${bucket}`).toBeCloseTo(expected[bucket]!, 2));
}

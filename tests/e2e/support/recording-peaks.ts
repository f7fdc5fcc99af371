// The waveform a recording should get, worked out apart from the portal: ffmpeg decodes every
// frame's samples, the encoder's delay kept, and the portal's own peak rule takes them.
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { waveformPeaks } from '../../../web/review/viewers/waveform';
import { repoRoot } from './desktop-session';

/** Where a page keeps a version's computed waveform, as `sessionStorage` entries. */
export const STORED_WAVEFORM_PREFIX = 'file-preview-waveform:';

/** The peaks of the demo recording `name`. */
export async function expectedPeaks(name: string): Promise<number[]> {
  const { stdout } = await promisify(execFile)(
    'ffmpeg',
    ['-v', 'error', '-flags2', '+skip_manual', '-i', join(repoRoot, 'build/samples', name), '-f', 'f32le', '-'],
    { encoding: 'buffer', maxBuffer: 64 * 1024 * 1024 },
  );
  const samples = new Float32Array(stdout.buffer, stdout.byteOffset, stdout.byteLength / 4);
  return waveformPeaks([samples], () => Promise.resolve());
}

import { fetchPreview } from './fetch-preview';
import { waveformPeaks } from './waveform';
import type { WaveformAnswer, WaveformRequest } from './waveform-worker';

/**
 * The rate a recording the worker cannot take is decoded at on the page. 200 bars need far fewer
 * samples than the output device's 44.1 or 48 kHz: 8 kHz keeps a 20-minute recording at a sixth
 * of the memory and the peak search at a sixth of the work, while the loudness it draws stays.
 */
const PAGE_DECODE_SAMPLE_RATE = 8_000;

function abortError(): DOMException {
  return new DOMException('The waveform is no longer needed', 'AbortError');
}

/** Asks a worker of its own for the peaks; it ends with the answer or the abort. */
function askWorker(bytes: ArrayBuffer, signal: AbortSignal): Promise<WaveformAnswer> {
  if (typeof Worker === 'undefined') return Promise.resolve({ unsupported: bytes });
  const worker = new Worker(new URL('./waveform-worker.ts', import.meta.url), { type: 'module' });
  return new Promise<WaveformAnswer>((resolve, reject) => {
    const stop = () => {
      worker.terminate();
      signal.removeEventListener('abort', aborted);
    };
    const aborted = () => {
      stop();
      reject(abortError());
    };
    signal.addEventListener('abort', aborted);
    worker.onmessage = (event: MessageEvent<WaveformAnswer>) => {
      stop();
      resolve(event.data);
    };
    worker.onerror = (event) => {
      stop();
      reject(new Error(`The waveform worker failed: ${event.message}`));
    };
    worker.postMessage({ bytes } satisfies WaveformRequest, [bytes]);
  });
}

/** Decodes on the page, in an offline context that decodes at its own rate and needs no device. */
async function decodeOnPage(bytes: ArrayBuffer): Promise<number[]> {
  const context = new OfflineAudioContext(1, 1, PAGE_DECODE_SAMPLE_RATE);
  const audio = await context.decodeAudioData(bytes);
  const channels = Array.from({ length: audio.numberOfChannels }, (_, index) => audio.getChannelData(index));
  return waveformPeaks(channels);
}

/**
 * The waveform peaks of the recording at `url`: in a worker where its decoder takes the
 * recording (MP3 through the web view's audio decoder), otherwise decoded on the page.
 */
export async function computeWaveform(url: string, signal: AbortSignal): Promise<number[]> {
  const bytes = await (await fetchPreview(url, signal)).arrayBuffer();
  const answer = await askWorker(bytes, signal);
  if ('peaks' in answer) return answer.peaks;
  if ('failed' in answer) throw new Error(answer.failed);
  if (signal.aborted) throw abortError();
  return decodeOnPage(answer.unsupported);
}

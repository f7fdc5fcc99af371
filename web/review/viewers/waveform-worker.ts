// Computes a recording's waveform off the page: the frames of an MP3 recording go through the
// web view's audio decoder, and each decoded block goes straight into the peak buckets, so
// neither the page's event loop nor a whole decoded recording is ever held up.
import { PeakBuckets } from './waveform';
import { readMp3Frames, type Mp3Frames } from './waveform-mp3';

/** Sent with the recording's bytes, which are transferred. */
export interface WaveformRequest {
  bytes: ArrayBuffer;
}

/** The peaks; or the bytes handed back when this decoder cannot take them; or why it failed. */
export type WaveformAnswer = { peaks: number[] } | { unsupported: ArrayBuffer } | { failed: string };

/** Frames decoded first on their own: a decoder that claims MP3 but cannot take it fails fast. */
const TRIAL_FRAMES = 8;

/**
 * Decodes `count` frames from the first, handing each decoded block to `output`; settles when the
 * decoder has given out everything, or fails with the decoder's error.
 */
function decodeFrames(
  bytes: Uint8Array,
  frames: Mp3Frames,
  count: number,
  output: (data: AudioData) => void,
): Promise<void> {
  return new Promise<void>((resolve, reject) => {
    const decoder = new AudioDecoder({
      output,
      error: (error) => {
        if (decoder.state !== 'closed') decoder.close();
        reject(error);
      },
    });
    decoder.configure({ codec: 'mp3', sampleRate: frames.sampleRate, numberOfChannels: frames.channelCount });
    const frameMicros = (frames.samplesPerFrame / frames.sampleRate) * 1_000_000;
    for (let index = 0; index < count; index++) {
      const offset = frames.offsets[index]!;
      const data = bytes.subarray(offset, offset + frames.lengths[index]!);
      decoder.decode(new EncodedAudioChunk({ type: 'key', timestamp: Math.round(index * frameMicros), data }));
    }
    decoder.flush().then(() => {
      decoder.close();
      resolve();
    }, reject);
  });
}

/** The peaks through the web view's audio decoder, or null when it cannot decode this recording. */
async function mp3Peaks(bytes: Uint8Array, frames: Mp3Frames): Promise<number[] | null> {
  const config = { codec: 'mp3', sampleRate: frames.sampleRate, numberOfChannels: frames.channelCount };
  if (typeof AudioDecoder === 'undefined' || !(await AudioDecoder.isConfigSupported(config)).supported) return null;
  const trial = Math.min(TRIAL_FRAMES, frames.offsets.length);
  const decodes = await decodeFrames(bytes, frames, trial, (data) => data.close()).then(
    () => true,
    () => false,
  );
  if (!decodes) return null;

  const buckets = new PeakBuckets(frames.offsets.length * frames.samplesPerFrame);
  // Blocks are copied out as they come (a decoder's output must be closed at once) and added in
  // order, each after the one before it has had its turns.
  let added = Promise.resolve();
  const copyOut = (data: AudioData) => {
    const length = data.numberOfFrames;
    const planes = Array.from({ length: data.numberOfChannels }, (_, planeIndex) => {
      const plane = new Float32Array(length);
      data.copyTo(plane, { planeIndex, format: 'f32-planar' });
      return plane;
    });
    data.close();
    added = added.then(() => buckets.add(planes, length));
  };
  const decoded = await decodeFrames(bytes, frames, frames.offsets.length, copyOut).then(
    () => true,
    () => false,
  );
  if (!decoded) return null;
  await added;
  return buckets.finish();
}

async function answer(request: WaveformRequest): Promise<WaveformAnswer> {
  const bytes = new Uint8Array(request.bytes);
  const frames = readMp3Frames(bytes);
  const peaks = frames && frames.offsets.length > 0 ? await mp3Peaks(bytes, frames) : null;
  return peaks ? { peaks } : { unsupported: request.bytes };
}

self.onmessage = (event: MessageEvent<WaveformRequest>) => {
  answer(event.data).then(
    (reply) => postMessage(reply, 'unsupported' in reply ? [reply.unsupported] : []),
    (error: unknown) => postMessage({ failed: String(error) } satisfies WaveformAnswer),
  );
};

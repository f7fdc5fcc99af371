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

async function mp3Peaks(bytes: Uint8Array, frames: Mp3Frames): Promise<number[] | null> {
  const config: AudioDecoderConfig = {
    codec: 'mp3',
    sampleRate: frames.sampleRate,
    numberOfChannels: frames.channelCount,
  };
  if (typeof AudioDecoder === 'undefined' || !(await AudioDecoder.isConfigSupported(config)).supported) return null;

  const buckets = new PeakBuckets(frames.offsets.length * frames.samplesPerFrame);
  // Blocks are copied out as they come (a decoder's output must be closed at once) and added in
  // order, each after the one before it has had its turns.
  let added = Promise.resolve();
  const decoding: { error?: DOMException } = {};
  const decoder = new AudioDecoder({
    output: (data) => {
      const length = data.numberOfFrames;
      const planes = Array.from({ length: data.numberOfChannels }, (_, planeIndex) => {
        const plane = new Float32Array(length);
        data.copyTo(plane, { planeIndex, format: 'f32-planar' });
        return plane;
      });
      data.close();
      added = added.then(() => buckets.add(planes, length));
    },
    error: (error) => {
      decoding.error = error;
    },
  });
  try {
    decoder.configure(config);
    const frameMicros = (frames.samplesPerFrame / frames.sampleRate) * 1_000_000;
    frames.offsets.forEach((offset, index) => {
      const data = bytes.subarray(offset, offset + frames.lengths[index]!);
      decoder.decode(new EncodedAudioChunk({ type: 'key', timestamp: Math.round(index * frameMicros), data }));
    });
    await decoder.flush();
  } finally {
    if (decoder.state !== 'closed') decoder.close();
  }
  if (decoding.error) throw decoding.error;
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

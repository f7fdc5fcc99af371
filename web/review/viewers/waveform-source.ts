import { fetchPreview } from './fetch-preview';
import { PeakBuckets, waveformPeaks } from './waveform';
import { pieceBytes, planPieces, readMp3Frames, type Mp3Frames, type Mp3Piece } from './waveform-mp3';

/**
 * The rate a recording that cannot be cut into pieces is decoded at. 200 bars need far fewer
 * samples than the output device's 44.1 or 48 kHz: 8 kHz keeps a 20-minute recording at a sixth
 * of the memory and the peak search at a sixth of the work, while the loudness it draws stays.
 */
const WHOLE_DECODE_SAMPLE_RATE = 8_000;

/**
 * The longest piece of an MP3 recording decoded at once: a minute of 48 kHz stereo is 23 MB of
 * samples, so a recording is never held decoded whole.
 */
const PIECE_SECONDS = 60;

/**
 * Pieces decoding or waiting at a time. The web view decodes each off the page on a thread of its
 * own, so two at once keep a second core busy; more gained little where measured (WebKit reports
 * four cores on a machine of two) and hold more memory and more work for the page at once.
 */
const PIECES_AHEAD = 2;

function abortError(): DOMException {
  return new DOMException('The waveform is no longer needed', 'AbortError');
}

/** A piece's samples, channel by channel, with its lead already dropped. */
export type DecodePiece = (piece: Mp3Piece) => Promise<Float32Array[]>;

/**
 * Peaks of a recording decoded piece by piece: up to `ahead` pieces are decoding or waiting at a
 * time, and their samples go into the buckets in the recording's order, whichever finishes first.
 */
export async function peaksOfPieces(
  pieces: readonly Mp3Piece[],
  sampleCount: number,
  decode: DecodePiece,
  ahead: number,
  signal: AbortSignal,
): Promise<number[]> {
  const buckets = new PeakBuckets(sampleCount);
  const decoding = new Map<number, Promise<Float32Array[]>>();
  const start = (index: number) => {
    const piece = pieces[index];
    if (!piece) return;
    const decoded = decode(piece);
    // Awaited in its turn below; failing before then is not an unhandled failure.
    decoded.catch(() => undefined);
    decoding.set(index, decoded);
  };
  for (let index = 0; index < ahead; index++) start(index);
  for (let index = 0; index < pieces.length; index++) {
    const channels = await decoding.get(index)!;
    decoding.delete(index);
    if (signal.aborted) throw abortError();
    start(index + ahead);
    await buckets.add(channels);
  }
  return buckets.finish();
}

/** Decodes in an offline context, which needs no output device; at `sampleRate`, no resampling. */
function decodeAudio(bytes: ArrayBuffer, channelCount: number, sampleRate: number): Promise<AudioBuffer> {
  return new OfflineAudioContext(channelCount, 1, sampleRate).decodeAudioData(bytes);
}

async function mp3Peaks(bytes: Uint8Array, frames: Mp3Frames, signal: AbortSignal): Promise<number[]> {
  const { samplesPerFrame, sampleRate, channelCount } = frames;
  const frameCount = frames.offsets.length;
  const seconds = (frameCount * samplesPerFrame) / sampleRate;
  const pieces = planPieces(frameCount, Math.max(PIECES_AHEAD, Math.ceil(seconds / PIECE_SECONDS)));
  const decodePiece: DecodePiece = async (piece) => {
    const audio = await decodeAudio(pieceBytes(bytes, frames, piece), channelCount, sampleRate);
    const from = piece.lead * samplesPerFrame;
    const to = from + piece.count * samplesPerFrame;
    return Array.from({ length: audio.numberOfChannels }, (_, index) => audio.getChannelData(index).subarray(from, to));
  };
  return peaksOfPieces(pieces, frameCount * samplesPerFrame, decodePiece, PIECES_AHEAD, signal);
}

async function wholePeaks(bytes: ArrayBuffer): Promise<number[]> {
  const audio = await decodeAudio(bytes, 1, WHOLE_DECODE_SAMPLE_RATE);
  const channels = Array.from({ length: audio.numberOfChannels }, (_, index) => audio.getChannelData(index));
  return waveformPeaks(channels);
}

/**
 * The waveform peaks of the recording at `url`. An MP3 recording is cut at its frames into pieces
 * decoded side by side at its own rate; any other is decoded whole at a low rate.
 */
export async function computeWaveform(url: string, signal: AbortSignal): Promise<number[]> {
  const bytes = await (await fetchPreview(url, signal)).arrayBuffer();
  if (signal.aborted) throw abortError();
  const frames = readMp3Frames(new Uint8Array(bytes));
  if (frames && frames.offsets.length > 0) return mp3Peaks(new Uint8Array(bytes), frames, signal);
  return wholePeaks(bytes);
}

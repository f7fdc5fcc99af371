import { fetchPreview } from './fetch-preview';
import { cutEvenly, PeakBuckets, waveformPeaks, type FrameRun } from './waveform';
import { pieceBytes, planPieces, readMp3Frames, type Mp3Frames, type Mp3Piece } from './waveform-mp3';
import { readWavLayout, wavPieceBytes, type WavLayout } from './waveform-wav';

/**
 * The rate a recording that cannot be cut into pieces is decoded at. 200 bars need far fewer
 * samples than the output device's 44.1 or 48 kHz: 8 kHz keeps a 20-minute recording at a sixth
 * of the memory and the peak search at a sixth of the work, while the loudness it draws stays.
 */
const WHOLE_DECODE_SAMPLE_RATE = 8_000;

/**
 * The longest piece of a recording decoded at once: a minute of 48 kHz stereo is 23 MB of samples,
 * so a recording is never held decoded whole.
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

/** A piece's samples, channel by channel, with whatever was decoded only to lead into it dropped. */
export type DecodePiece<Piece> = (piece: Piece) => Promise<Float32Array[]>;

/**
 * Peaks of a recording decoded piece by piece: up to `ahead` pieces are decoding or waiting at a
 * time, and their samples go into the buckets in the recording's order, whichever finishes first.
 */
export async function peaksOfPieces<Piece>(
  pieces: readonly Piece[],
  sampleCount: number,
  decode: DecodePiece<Piece>,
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

/**
 * Decodes in an offline context, which needs no output device; at `sampleRate`, no resampling.
 * The decoded audio keeps the recording's channels whatever the context's own count.
 */
function decodeAudio(bytes: ArrayBuffer, sampleRate: number): Promise<AudioBuffer> {
  return new OfflineAudioContext(1, 1, sampleRate).decodeAudioData(bytes);
}

/** Samples `from` to `to` of every channel of decoded audio. */
function channelsOf(audio: AudioBuffer, from: number, to: number): Float32Array[] {
  return Array.from({ length: audio.numberOfChannels }, (_, index) => audio.getChannelData(index).subarray(from, to));
}

/** How many pieces a recording is cut into: enough to decode side by side, none over the longest. */
const pieceCountFor = (seconds: number) => Math.max(PIECES_AHEAD, Math.ceil(seconds / PIECE_SECONDS));

/**
 * Rates every web view's offline context takes; a WAV recording at another is decoded whole at
 * the low rate.
 */
const DECODABLE_RATES = { lowest: 8_000, highest: 96_000 };

async function mp3Peaks(bytes: Uint8Array, frames: Mp3Frames, signal: AbortSignal): Promise<number[]> {
  const { samplesPerFrame, sampleRate } = frames;
  const frameCount = frames.offsets.length;
  const pieces = planPieces(frameCount, pieceCountFor((frameCount * samplesPerFrame) / sampleRate));
  const decodePiece: DecodePiece<Mp3Piece> = async (piece) => {
    const audio = await decodeAudio(pieceBytes(bytes, frames, piece), sampleRate);
    const from = piece.lead * samplesPerFrame;
    return channelsOf(audio, from, from + piece.count * samplesPerFrame);
  };
  return peaksOfPieces(pieces, frameCount * samplesPerFrame, decodePiece, PIECES_AHEAD, signal);
}

/** A WAV recording's samples need no lead: each piece is its own frames, given the file's format. */
async function wavPeaks(bytes: Uint8Array, layout: WavLayout, signal: AbortSignal): Promise<number[]> {
  const { frameCount, sampleRate } = layout;
  const pieces = cutEvenly(frameCount, Math.min(frameCount, pieceCountFor(frameCount / sampleRate)));
  const decodePiece: DecodePiece<FrameRun> = async (piece) =>
    channelsOf(await decodeAudio(wavPieceBytes(bytes, layout, piece.first, piece.count), sampleRate), 0, piece.count);
  return peaksOfPieces(pieces, frameCount, decodePiece, PIECES_AHEAD, signal);
}

async function wholePeaks(bytes: ArrayBuffer): Promise<number[]> {
  const audio = await decodeAudio(bytes, WHOLE_DECODE_SAMPLE_RATE);
  return waveformPeaks(channelsOf(audio, 0, audio.length));
}

const decodableRate = (rate: number) => rate >= DECODABLE_RATES.lowest && rate <= DECODABLE_RATES.highest;

/**
 * The waveform peaks of the recording at `url`. An MP3 or WAV recording is cut into pieces
 * decoded side by side at its own rate (an MP3 one at its frames); any other is decoded whole at
 * a low rate.
 */
export async function computeWaveform(url: string, signal: AbortSignal): Promise<number[]> {
  const buffer = await (await fetchPreview(url, signal)).arrayBuffer();
  if (signal.aborted) throw abortError();
  const bytes = new Uint8Array(buffer);
  const frames = readMp3Frames(bytes);
  if (frames && frames.offsets.length > 0) return mp3Peaks(bytes, frames, signal);
  const wav = readWavLayout(bytes);
  if (wav && decodableRate(wav.sampleRate)) return wavPeaks(bytes, wav, signal);
  return wholePeaks(buffer);
}

import { cutEvenly, type FrameRun } from './waveform';

/** The audio frames of an MP3 recording, cut apart so that a decoder can take them one by one. */
export interface Mp3Frames {
  sampleRate: number;
  channelCount: number;
  samplesPerFrame: number;
  /** Where each audio frame starts in the bytes, and its length, in order. */
  offsets: number[];
  lengths: number[];
}

interface FrameHeader {
  mpeg1: boolean;
  sampleRate: number;
  channelCount: number;
  length: number;
  /** Where a VBR information frame keeps its tag, which makes it a frame without sound. */
  tagOffset: number;
}

const BITRATES_MPEG1 = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320];
const BITRATES_MPEG2 = [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160];
/** By the header's version bits: MPEG 2.5, reserved, MPEG 2, MPEG 1. */
const SAMPLE_RATES = [[11_025, 12_000, 8_000], null, [22_050, 24_000, 16_000], [44_100, 48_000, 32_000]];
const HEADER_LENGTH = 4;

/** The Layer III frame header at `at`, or null when there is none (free-format frames included). */
function headerAt(bytes: Uint8Array, at: number): FrameHeader | null {
  if (at + HEADER_LENGTH > bytes.length) return null;
  const [b0, b1, b2, b3] = [bytes[at]!, bytes[at + 1]!, bytes[at + 2]!, bytes[at + 3]!];
  if (b0 !== 0xff || (b1 & 0xe0) !== 0xe0) return null;
  const version = (b1 >> 3) & 3;
  const layer = (b1 >> 1) & 3;
  const rates = SAMPLE_RATES[version];
  const sampleRate = rates?.[(b2 >> 2) & 3];
  if (layer !== 1 || !sampleRate) return null;
  const mpeg1 = version === 3;
  const bitrate = (mpeg1 ? BITRATES_MPEG1 : BITRATES_MPEG2)[b2 >> 4];
  if (!bitrate) return null;
  const padding = (b2 >> 1) & 1;
  const mono = b3 >> 6 === 3;
  const length = Math.floor(((mpeg1 ? 144_000 : 72_000) * bitrate) / sampleRate) + padding;
  const sideInfo = mpeg1 ? (mono ? 17 : 32) : mono ? 9 : 17;
  return { mpeg1, sampleRate, channelCount: mono ? 1 : 2, length, tagOffset: at + HEADER_LENGTH + sideInfo };
}

/** Where the audio starts: after an ID3v2 tag (with its footer) when there is one. */
function audioStart(bytes: Uint8Array): number {
  if (bytes.length < 10 || bytes[0] !== 0x49 || bytes[1] !== 0x44 || bytes[2] !== 0x33) return 0;
  // The tag's size is kept in four bytes of seven bits each.
  const size = ((bytes[6]! & 0x7f) << 21) | ((bytes[7]! & 0x7f) << 14) | ((bytes[8]! & 0x7f) << 7) | (bytes[9]! & 0x7f);
  const footer = bytes[5]! & 0x10 ? 10 : 0;
  return 10 + size + footer;
}

const text = (bytes: Uint8Array, at: number, length: number) => String.fromCharCode(...bytes.subarray(at, at + length));

function isInformationFrame(bytes: Uint8Array, header: FrameHeader, at: number): boolean {
  const tag = text(bytes, header.tagOffset, 4);
  return tag === 'Xing' || tag === 'Info' || text(bytes, at + 36, 4) === 'VBRI';
}

/**
 * The audio frames of an MP3 recording, or null when the bytes do not start (after an ID3v2 tag)
 * with two Layer III frames in a row. Bytes between frames that are not a frame of the same
 * stream (a damaged stretch, trailing tags) are skipped; an information frame is not audio.
 */
export function readMp3Frames(bytes: Uint8Array): Mp3Frames | null {
  let at = audioStart(bytes);
  const first = headerAt(bytes, at);
  if (!first || !headerAt(bytes, at + first.length)) return null;
  const sameStream = (header: FrameHeader | null): header is FrameHeader =>
    header !== null && header.mpeg1 === first.mpeg1 && header.sampleRate === first.sampleRate;
  const frames: Mp3Frames = {
    sampleRate: first.sampleRate,
    channelCount: first.channelCount,
    samplesPerFrame: first.mpeg1 ? 1152 : 576,
    offsets: [],
    lengths: [],
  };
  let end = at;
  while (at + HEADER_LENGTH <= bytes.length) {
    const header = headerAt(bytes, at);
    if (!sameStream(header) || at + header.length > bytes.length) {
      at++;
      continue;
    }
    // After a damaged stretch, a sync word is taken for a frame only when another one follows.
    const next = at + header.length;
    const resumed = at !== end && next + HEADER_LENGTH <= bytes.length;
    if (resumed && !sameStream(headerAt(bytes, next))) {
      at++;
      continue;
    }
    if (!(frames.offsets.length === 0 && isInformationFrame(bytes, header, at))) {
      frames.offsets.push(at);
      frames.lengths.push(header.length);
    }
    at = end = next;
  }
  return frames;
}

/**
 * A stretch of a recording's frames decoded on its own: `count` frames from `first`, behind
 * `lead` frames before it whose sound is dropped. A Layer III frame may keep part of its data in
 * the frames before it, and its first samples overlap the frame before: a decoder starting cold
 * gets the lead frames wrong and every frame after them right.
 */
export interface Mp3Piece extends FrameRun {
  lead: number;
}

/** Enough for the largest reservoir a frame may reach back into, at the lowest bitrates. */
export const LEAD_FRAMES = 16;

/**
 * `frameCount` frames cut into `pieces` pieces of about equal length (fewer when a piece would be
 * shorter than its lead), each but the first behind its lead.
 */
export function planPieces(frameCount: number, pieces: number): Mp3Piece[] {
  const wanted = Math.max(1, Math.min(pieces, Math.floor(frameCount / LEAD_FRAMES)));
  return cutEvenly(frameCount, wanted).map((run) => ({ ...run, lead: Math.min(run.first, LEAD_FRAMES) }));
}

/** A piece's frames, lead included, one after another: a stream of its own, without whatever lay between frames. */
export function pieceBytes(bytes: Uint8Array, frames: Mp3Frames, piece: Mp3Piece): ArrayBuffer {
  const from = piece.first - piece.lead;
  const to = piece.first + piece.count;
  let length = 0;
  for (let index = from; index < to; index++) length += frames.lengths[index]!;
  const stream = new Uint8Array(length);
  let at = 0;
  for (let index = from; index < to; index++) {
    const offset = frames.offsets[index]!;
    stream.set(bytes.subarray(offset, offset + frames.lengths[index]!), at);
    at += frames.lengths[index]!;
  }
  return stream.buffer;
}

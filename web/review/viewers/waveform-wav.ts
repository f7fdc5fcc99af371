/** Where a WAV recording keeps its samples, and how they are laid out. */
export interface WavLayout {
  channelCount: number;
  sampleRate: number;
  /** The bytes of one sample of one channel. */
  sampleBytes: number;
  /** Where the sample data starts, and how many frames (one sample of every channel) it holds. */
  dataOffset: number;
  frameCount: number;
  /** The format chunk as it stands in the file, given again to every piece. */
  format: Uint8Array;
}

const PCM = 1;
const IEEE_FLOAT = 3;
const EXTENSIBLE = 0xfffe;
const RIFF_HEADER = 12;
const CHUNK_HEADER = 8;

const tagAt = (bytes: Uint8Array, at: number) => String.fromCharCode(...bytes.subarray(at, at + 4));

/**
 * The layout of a WAV recording of plain samples (integers or floats), or null for anything else.
 * A data chunk that claims more than the file holds is taken as far as the file goes, as a
 * recording cut short by an interrupted copy still plays that far.
 */
export function readWavLayout(bytes: Uint8Array): WavLayout | null {
  if (bytes.length < RIFF_HEADER || tagAt(bytes, 0) !== 'RIFF' || tagAt(bytes, 8) !== 'WAVE') return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let format: Uint8Array | null = null;
  let at = RIFF_HEADER;
  while (at + CHUNK_HEADER <= bytes.length) {
    const size = view.getUint32(at + 4, true);
    const body = at + CHUNK_HEADER;
    if (tagAt(bytes, at) === 'fmt ' && size >= 16 && body + size <= bytes.length) {
      format = bytes.subarray(body, body + size);
    } else if (tagAt(bytes, at) === 'data') {
      return format ? layoutOf(format, body, Math.min(size, bytes.length - body)) : null;
    }
    // Chunks are padded to an even length.
    at = body + size + (size % 2);
  }
  return null;
}

function layoutOf(format: Uint8Array, dataOffset: number, dataBytes: number): WavLayout | null {
  const view = new DataView(format.buffer, format.byteOffset, format.byteLength);
  const tag = view.getUint16(0, true);
  const encoding = tag === EXTENSIBLE && format.length >= 26 ? view.getUint16(24, true) : tag;
  const channelCount = view.getUint16(2, true);
  const sampleRate = view.getUint32(4, true);
  const blockAlign = view.getUint16(12, true);
  const bits = view.getUint16(14, true);
  const plain = (encoding === PCM && [8, 16, 24, 32].includes(bits)) || (encoding === IEEE_FLOAT && bits === 32);
  if (!plain || channelCount === 0 || sampleRate === 0 || blockAlign !== channelCount * (bits / 8)) return null;
  return {
    channelCount,
    sampleRate,
    sampleBytes: bits / 8,
    dataOffset,
    frameCount: Math.floor(dataBytes / blockAlign),
    format,
  };
}

/** `frameCount` frames from `first` as a WAV recording of their own: the same format, only their data. */
export function wavPieceBytes(bytes: Uint8Array, layout: WavLayout, first: number, frameCount: number): ArrayBuffer {
  const blockAlign = layout.channelCount * layout.sampleBytes;
  const dataStart = layout.dataOffset + first * blockAlign;
  const data = bytes.subarray(dataStart, dataStart + frameCount * blockAlign);
  const formatChunk = CHUNK_HEADER + layout.format.length + (layout.format.length % 2);
  const piece = new Uint8Array(RIFF_HEADER + formatChunk + CHUNK_HEADER + data.length);
  const view = new DataView(piece.buffer);
  const tag = (at: number, text: string) =>
    [...text].forEach((char, index) => (piece[at + index] = char.charCodeAt(0)));
  tag(0, 'RIFF');
  view.setUint32(4, piece.length - 8, true);
  tag(8, 'WAVE');
  tag(RIFF_HEADER, 'fmt ');
  view.setUint32(RIFF_HEADER + 4, layout.format.length, true);
  piece.set(layout.format, RIFF_HEADER + CHUNK_HEADER);
  const dataHeader = RIFF_HEADER + formatChunk;
  tag(dataHeader, 'data');
  view.setUint32(dataHeader + 4, data.length, true);
  piece.set(data, dataHeader + CHUNK_HEADER);
  return piece.buffer;
}

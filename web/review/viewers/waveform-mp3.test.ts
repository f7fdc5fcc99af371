import { describe, expect, it } from 'vitest';
import { LEAD_FRAMES, pieceBytes, planPieces, readMp3Frames } from './waveform-mp3';

/** Frame headers and their lengths: MPEG 1 at 44.1 kHz, 128 kbit/s, stereo; MPEG 2 and 2.5 mono. */
const MPEG1 = { header: [0xff, 0xfb, 0x90, 0x44], length: 417 };
const MPEG1_PADDED = { header: [0xff, 0xfb, 0x92, 0x44], length: 418 };
const MPEG2_MONO = { header: [0xff, 0xf3, 0x80, 0xc0], length: 208 };
const MPEG25_MONO = { header: [0xff, 0xe3, 0x80, 0xc0], length: 417 };

function frame({ header, length }: { header: number[]; length: number }, tag?: string): number[] {
  const bytes = [...header, ...Array<number>(length - header.length).fill(0x55)];
  if (tag) bytes.splice(4 + 32, 4, ...[...tag].map((char) => char.charCodeAt(0)));
  return bytes;
}

const id3 = (size: number, footer = false) => [
  0x49,
  0x44,
  0x33,
  4,
  0,
  footer ? 0x10 : 0,
  0,
  0,
  (size >> 7) & 0x7f,
  size & 0x7f,
  ...Array<number>(size + (footer ? 10 : 0)).fill(0xff),
];
const bytesOf = (...parts: number[][]) => Uint8Array.from(parts.flat());

describe('MP3 frames', () => {
  it.each([
    ['MPEG 1 stereo', MPEG1, 44_100, 2, 1152],
    ['MPEG 2 mono', MPEG2_MONO, 22_050, 1, 576],
    ['MPEG 2.5 mono', MPEG25_MONO, 11_025, 1, 576],
  ])('finds every frame of %s', (_, kind, sampleRate, channelCount, samplesPerFrame) => {
    const frames = readMp3Frames(bytesOf(frame(kind), frame(kind), frame(kind)));
    expect(frames).toEqual({
      sampleRate,
      channelCount,
      samplesPerFrame,
      offsets: [0, kind.length, 2 * kind.length],
      lengths: [kind.length, kind.length, kind.length],
    });
  });

  it.each([
    ['an ID3v2 tag', [id3(300)], 310],
    ['an ID3v2 tag with its footer', [id3(300, true)], 320],
    // Sizes use seven bits a byte: 0x01 0x00 is 128, not 256.
    ['an ID3v2 tag of 128 bytes', [id3(128)], 138],
  ])('starts after %s', (_, before, start) => {
    const frames = readMp3Frames(bytesOf(...before, frame(MPEG1), frame(MPEG1_PADDED)));
    expect(frames?.offsets).toEqual([start, start + 417]);
    expect(frames?.lengths).toEqual([417, 418]);
  });

  it('leaves out the VBR information frame, which holds no sound', () => {
    const frames = readMp3Frames(bytesOf(frame(MPEG1, 'Xing'), frame(MPEG1), frame(MPEG1)));
    expect(frames?.offsets).toEqual([417, 834]);
    expect(readMp3Frames(bytesOf(frame(MPEG1, 'Info'), frame(MPEG1)))?.offsets).toEqual([417]);
  });

  it('skips a damaged stretch, even one holding a lone sync word, and trailing tags', () => {
    const junk = [0x00, 0x12, 0xff, 0xfb, 0x90, 0x44, 0x33, 0x00];
    const tag = [...'TAG'].map((char) => char.charCodeAt(0)).concat(Array<number>(125).fill(0x20));
    const frames = readMp3Frames(bytesOf(frame(MPEG1), frame(MPEG1), junk, frame(MPEG1), frame(MPEG1), tag));
    expect(frames?.offsets).toEqual([0, 417, 834 + junk.length, 1251 + junk.length]);
  });

  it('drops a last frame cut short', () => {
    const frames = readMp3Frames(bytesOf(frame(MPEG1), frame(MPEG1), frame(MPEG1).slice(0, 200)));
    expect(frames?.offsets).toEqual([0, 417]);
  });

  it.each([
    ['no bytes', []],
    ['a WAV header', [...'RIFF\0\0\0\0WAVEfmt '].map((char) => char.charCodeAt(0))],
    [
      'an AAC stream',
      frame({ header: [0xff, 0xf1, 0x50, 0x80], length: 300 }).concat(
        frame({ header: [0xff, 0xf1, 0x50, 0x80], length: 300 }),
      ),
    ],
    [
      'Layer II frames',
      frame({ header: [0xff, 0xfd, 0x90, 0x44], length: 417 }).concat(
        frame({ header: [0xff, 0xfd, 0x90, 0x44], length: 417 }),
      ),
    ],
    ['a single frame with nothing after it that fits', frame(MPEG1).concat([0x00, 0x00, 0x00, 0x00])],
    ['free-format frames', frame({ header: [0xff, 0xfb, 0x00, 0x44], length: 417 })],
  ])('takes %s for no MP3', (_, bytes) => {
    expect(readMp3Frames(Uint8Array.from(bytes))).toBeNull();
  });
});

describe('MP3 pieces', () => {
  it.each([
    ['one piece', 100, 1, [{ first: 0, count: 100, lead: 0 }]],
    [
      'pieces of about equal length, each but the first behind its lead',
      100,
      3,
      [
        { first: 0, count: 33, lead: 0 },
        { first: 33, count: 33, lead: LEAD_FRAMES },
        { first: 66, count: 34, lead: LEAD_FRAMES },
      ],
    ],
    [
      'fewer pieces than asked when a piece would be shorter than its lead',
      2 * LEAD_FRAMES + 3,
      4,
      [
        { first: 0, count: LEAD_FRAMES + 1, lead: 0 },
        { first: LEAD_FRAMES + 1, count: LEAD_FRAMES + 2, lead: LEAD_FRAMES },
      ],
    ],
    ['one piece of a recording shorter than a lead', 5, 4, [{ first: 0, count: 5, lead: 0 }]],
  ])('plans %s', (_, frameCount, pieces, plan) => {
    expect(planPieces(frameCount, pieces)).toEqual(plan);
  });

  it('covers every frame once, whatever the cut', () => {
    for (const [frameCount, pieces] of [
      [45_902, 20],
      [1_001, 4],
      [17, 2],
    ] as const) {
      const plan = planPieces(frameCount, pieces);
      expect(plan.reduce((sum, piece) => sum + piece.count, 0)).toBe(frameCount);
      plan.slice(1).forEach((piece, index) => expect(piece.first).toBe(plan[index]!.first + plan[index]!.count));
    }
  });

  it('makes a piece a stream of its frames alone, lead included, without the bytes between frames', () => {
    const numbered = (number: number) => frame({ header: MPEG1.header, length: 417 }).fill(number, 4);
    const junk = [0x00, 0x12, 0x34];
    const frames = Array.from({ length: 40 }, (_, index) => numbered(index + 1));
    const bytes = bytesOf(...frames.slice(0, 20), junk, ...frames.slice(20));
    const parsed = readMp3Frames(bytes)!;
    expect(parsed.offsets).toHaveLength(40);

    const piece = new Uint8Array(pieceBytes(bytes, parsed, { first: 18, count: 4, lead: 2 }));
    expect(piece).toEqual(bytesOf(...frames.slice(16, 22)));
  });
});

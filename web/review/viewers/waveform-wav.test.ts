import { describe, expect, it } from 'vitest';
import { readWavLayout, wavPieceBytes } from './waveform-wav';

const text = (value: string) => [...value].map((char) => char.charCodeAt(0));
const u16 = (value: number) => [value & 0xff, value >> 8];
const u32 = (value: number) => [value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff, value >>> 24];

/** The format chunk's body: tag, channels, rate, bytes a second, block size, bits, and what follows. */
function format(tag: number, channels: number, rate: number, bits: number, extra: number[] = []): number[] {
  const block = channels * (bits / 8);
  return [...u16(tag), ...u16(channels), ...u32(rate), ...u32(rate * block), ...u16(block), ...u16(bits), ...extra];
}

const chunk = (tag: string, body: number[], declared = body.length) => [
  ...text(tag),
  ...u32(declared),
  ...body,
  ...(body.length % 2 ? [0] : []),
];
const wav = (...chunks: number[][]) => {
  const body = [...text('WAVE'), ...chunks.flat()];
  return Uint8Array.from([...text('RIFF'), ...u32(body.length), ...body]);
};
const frames = (count: number, block: number) => Array.from({ length: count * block }, (_, index) => index % 251);

/** WAVE_FORMAT_EXTENSIBLE with the float sub-format. */
const EXTENSIBLE_FLOAT = format(0xfffe, 2, 48_000, 32, [
  22,
  0,
  ...u16(32),
  ...u32(3),
  ...u16(3),
  ...Array<number>(14).fill(0),
]);

describe('WAV layout', () => {
  it.each([
    ['16-bit mono', format(1, 1, 22_050, 16), 1, 22_050, 2],
    ['24-bit stereo', format(1, 2, 48_000, 24), 2, 48_000, 3],
    ['8-bit stereo', format(1, 2, 8_000, 8), 2, 8_000, 1],
    ['32-bit float', format(3, 2, 44_100, 32), 2, 44_100, 4],
    ['extensible float', EXTENSIBLE_FLOAT, 2, 48_000, 4],
  ])('reads %s', (_, fmt, channelCount, sampleRate, sampleBytes) => {
    const block = channelCount * sampleBytes;
    const bytes = wav(chunk('fmt ', fmt), chunk('data', frames(10, block)));
    expect(readWavLayout(bytes)).toMatchObject({
      channelCount,
      sampleRate,
      sampleBytes,
      dataOffset: 12 + 8 + fmt.length + (fmt.length % 2) + 8,
      frameCount: 10,
    });
  });

  it('steps over other chunks, padded to an even length, before the data', () => {
    const bytes = wav(chunk('LIST', text('odd')), chunk('fmt ', format(1, 1, 8_000, 16)), chunk('data', frames(4, 2)));
    expect(readWavLayout(bytes)).toMatchObject({ dataOffset: 12 + 12 + 24 + 8, frameCount: 4 });
  });

  it('takes a data chunk that claims more than the file holds as far as the file goes', () => {
    const bytes = wav(chunk('fmt ', format(1, 2, 8_000, 16)), chunk('data', frames(5, 4), 1_000_000));
    expect(readWavLayout(bytes)?.frameCount).toBe(5);
  });

  it.each([
    ['no bytes', new Uint8Array()],
    ['an MP3 file', Uint8Array.from([0xff, 0xfb, 0x90, 0x44, ...Array<number>(20).fill(0)])],
    ['compressed samples (ADPCM)', wav(chunk('fmt ', format(2, 1, 8_000, 4)), chunk('data', frames(4, 1)))],
    ['16-bit floats', wav(chunk('fmt ', format(3, 1, 8_000, 16)), chunk('data', frames(4, 2)))],
    ['data before its format', wav(chunk('data', frames(4, 2)), chunk('fmt ', format(1, 1, 8_000, 16)))],
    ['no channels', wav(chunk('fmt ', format(1, 0, 8_000, 16)), chunk('data', frames(4, 2)))],
    ['a format cut short', wav(chunk('fmt ', format(1, 1, 8_000, 16).slice(0, 12)), chunk('data', frames(4, 2)))],
    ['a chunk running past the end', wav(chunk('fmt ', format(1, 1, 8_000, 16), 5_000))],
  ])('takes %s for no WAV it can cut', (_, bytes) => {
    expect(readWavLayout(bytes)).toBeNull();
  });
});

describe('WAV pieces', () => {
  it('makes a piece a recording of its own frames in the same format', () => {
    const fmt = format(1, 2, 48_000, 24, [0, 0]);
    const data = frames(10, 6);
    const bytes = wav(chunk('LIST', text('tags')), chunk('fmt ', fmt), chunk('data', data));
    const layout = readWavLayout(bytes)!;

    const piece = new Uint8Array(wavPieceBytes(bytes, layout, 3, 4));
    expect(piece).toEqual(wav(chunk('fmt ', fmt), chunk('data', data.slice(3 * 6, 7 * 6))));
    expect(readWavLayout(piece)).toMatchObject({ channelCount: 2, sampleRate: 48_000, frameCount: 4 });
  });
});

import { describe, expect, it } from 'vitest';
import { waveformPeaks } from './waveform';
import type { Mp3Piece } from './waveform-mp3';
import { peaksOfPieces, type DecodePiece } from './waveform-source';

/** A recording of 10 pieces of 1,000 samples, loud in a different place in each. */
const PIECE_LENGTH = 1_000;
const pieces: Mp3Piece[] = Array.from({ length: 10 }, (_, index) => ({ first: index * 10, count: 10, lead: 0 }));
const samplesOf = (piece: Mp3Piece) => {
  const samples = new Float32Array(PIECE_LENGTH);
  samples[(piece.first * 37) % PIECE_LENGTH] = (piece.first + 5) / 100;
  return samples;
};
const whole = () => {
  const samples = new Float32Array(pieces.length * PIECE_LENGTH);
  pieces.forEach((piece, index) => samples.set(samplesOf(piece), index * PIECE_LENGTH));
  return waveformPeaks([samples], () => Promise.resolve());
};

interface Decoding {
  piece: Mp3Piece;
  finish(): void;
  fail(error: Error): void;
}

/** A decoder whose pieces finish only when the test says so, in whatever order it likes. */
function heldDecoder() {
  const pending: Decoding[] = [];
  const decode: DecodePiece<Mp3Piece> = (piece) =>
    new Promise((resolve, reject) => {
      pending.push({ piece, finish: () => resolve([samplesOf(piece)]), fail: reject });
    });
  const next = () => new Promise((resolve) => setTimeout(resolve, 0));
  return { pending, decode, next };
}

describe('peaks of a recording decoded in pieces', () => {
  it.each([
    ['in order', (pending: Decoding[]) => pending[0]!],
    ['last started first', (pending: Decoding[]) => pending.at(-1)!],
  ])('are the peaks of the whole recording when pieces finish %s', async (_, pick) => {
    const { pending, decode, next } = heldDecoder();
    let settled = false;
    const peaks = peaksOfPieces(pieces, pieces.length * PIECE_LENGTH, decode, 3, new AbortController().signal);
    void peaks.finally(() => (settled = true));
    let mostAtOnce = 0;
    // The next piece starts only once the one before it is in the buckets, which takes turns.
    while (!settled) {
      mostAtOnce = Math.max(mostAtOnce, pending.length);
      const chosen = pending.length > 0 ? pick(pending) : null;
      if (chosen) {
        pending.splice(pending.indexOf(chosen), 1);
        chosen.finish();
      }
      await next();
    }
    expect(await peaks).toEqual(await whole());
    expect(mostAtOnce).toBe(3);
  });

  it('never has more than its look-ahead decoding or waiting, though later pieces finish first', async () => {
    const { pending, decode, next } = heldDecoder();
    void peaksOfPieces(pieces, pieces.length * PIECE_LENGTH, decode, 2, new AbortController().signal);
    pending[1]!.finish();
    await next();
    // The second piece waits for the first: nothing new starts.
    expect(pending.map(({ piece }) => piece.first)).toEqual([0, 10]);
    pending[0]!.finish();
    await expect.poll(() => pending.slice(2).map(({ piece }) => piece.first)).toEqual([20, 30]);
  });

  it('fails with the first failing piece and starts nothing more', async () => {
    const { pending, decode, next } = heldDecoder();
    const failed = expect(
      peaksOfPieces(pieces, pieces.length * PIECE_LENGTH, decode, 2, new AbortController().signal),
    ).rejects.toThrow('Unable to decode audio data');
    pending[1]!.fail(new Error('Unable to decode audio data'));
    await next();
    pending[0]!.finish();
    await failed;
    expect(pending).toHaveLength(3);
  });

  it('stops once no longer needed', async () => {
    const { pending, decode } = heldDecoder();
    const controller = new AbortController();
    const stopped = expect(
      peaksOfPieces(pieces, pieces.length * PIECE_LENGTH, decode, 2, controller.signal),
    ).rejects.toMatchObject({ name: 'AbortError' });
    controller.abort();
    pending[0]!.finish();
    await stopped;
    expect(pending).toHaveLength(2);
  });
});

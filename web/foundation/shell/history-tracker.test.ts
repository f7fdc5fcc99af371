import { describe, expect, it } from 'vitest';
import {
  canGoBack,
  canGoForward,
  startTrack,
  trackNavigation,
  type HistoryTrack,
  type NavigationKind,
} from './history-tracker';

function follow(steps: [string, NavigationKind][]): HistoryTrack {
  return steps.reduce((track, [key, kind]) => trackNavigation(track, key, kind), startTrack('a'));
}

describe('navigation history tracker', () => {
  it.each<{
    name: string;
    steps: [string, NavigationKind][];
    keys: string[];
    index: number;
    back: boolean;
    forward: boolean;
  }>([
    { name: 'first screen', steps: [], keys: ['a'], index: 0, back: false, forward: false },
    { name: 'one push', steps: [['b', 'PUSH']], keys: ['a', 'b'], index: 1, back: true, forward: false },
    {
      name: 'push then back',
      steps: [
        ['b', 'PUSH'],
        ['a', 'POP'],
      ],
      keys: ['a', 'b'],
      index: 0,
      back: false,
      forward: true,
    },
    {
      name: 'back then forward',
      steps: [
        ['b', 'PUSH'],
        ['a', 'POP'],
        ['b', 'POP'],
      ],
      keys: ['a', 'b'],
      index: 1,
      back: true,
      forward: false,
    },
    {
      name: 'a new push after back drops the forward entries',
      steps: [
        ['b', 'PUSH'],
        ['c', 'PUSH'],
        ['a', 'POP'],
        ['d', 'PUSH'],
      ],
      keys: ['a', 'd'],
      index: 1,
      back: true,
      forward: false,
    },
    {
      name: 'replace swaps the current key',
      steps: [
        ['b', 'PUSH'],
        ['c', 'REPLACE'],
      ],
      keys: ['a', 'c'],
      index: 1,
      back: true,
      forward: false,
    },
    {
      name: 'pop to an unknown key replaces the current one',
      steps: [
        ['b', 'PUSH'],
        ['z', 'POP'],
      ],
      keys: ['a', 'z'],
      index: 1,
      back: true,
      forward: false,
    },
    {
      name: 'replace in the middle keeps the forward entries',
      steps: [
        ['b', 'PUSH'],
        ['a', 'POP'],
        ['x', 'REPLACE'],
      ],
      keys: ['x', 'b'],
      index: 0,
      back: false,
      forward: true,
    },
  ])('$name', ({ steps, keys, index, back, forward }) => {
    const track = follow(steps);
    expect(track).toEqual({ keys, index });
    expect(canGoBack(track)).toBe(back);
    expect(canGoForward(track)).toBe(forward);
  });

  it('leaves the track untouched when the key is the current one', () => {
    const track = follow([['b', 'PUSH']]);
    expect(trackNavigation(track, 'b', 'PUSH')).toBe(track);
    expect(trackNavigation(track, 'b', 'POP')).toBe(track);
  });
});

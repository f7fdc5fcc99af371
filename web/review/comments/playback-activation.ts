/** Where the active thread was chosen: in the list, on the timeline or composer, or by playback. */
export type ActivationSource = 'sidebar' | 'canvas' | 'playhead';

export interface ActiveThread {
  id: string;
  source: ActivationSource;
}

export interface MomentPin {
  id: string;
  timestampMs: number;
}

/** One change of the current time, with what the page knows at that moment. */
export interface PlaybackStep {
  previousMs: number;
  currentMs: number;
  /** Open moment threads only. */
  openPins: readonly MomentPin[];
  active: ActiveThread | null;
  /** The moment of the active thread, when it has one. */
  activeMomentMs: number | null;
  composerHasText: boolean;
  /** The shown version has just changed: its times say nothing of the new recording. */
  versionJustChanged: boolean;
  /** A reply is being typed in the active thread. */
  replyBeingTyped: boolean;
  /** Timeline width in pixels per millisecond of recording. */
  pixelsPerMs: number;
}

/** How far, in timeline pixels, the playhead may move away from a thread activated by playback. */
export const PLAYHEAD_RELEASE_PIXELS = 24;

/**
 * The active thread after a change of the current time. The open threads whose moment lies after
 * the previous time and at or before the current one are passed; the one nearest the current
 * time wins and becomes active when nothing is. A thread activated by playback is let go once
 * the playhead has moved more than 24 pixels away from it, unless a new thread was passed or a
 * reply is being typed in it. Returns `step.active` itself when nothing changes.
 */
export function activeAfterPlayback(step: PlaybackStep): ActiveThread | null {
  const { active } = step;
  if (step.versionJustChanged || step.composerHasText) return active;
  let winner: MomentPin | null = null;
  for (const pin of step.openPins) {
    if (pin.timestampMs <= step.previousMs || pin.timestampMs > step.currentMs) continue;
    if (!winner || step.currentMs - pin.timestampMs < step.currentMs - winner.timestampMs) winner = pin;
  }
  if (!active) return winner ? { id: winner.id, source: 'playhead' } : null;
  if (active.source !== 'playhead' || winner || step.replyBeingTyped || step.activeMomentMs === null) return active;
  const distance = Math.abs(step.currentMs - step.activeMomentMs) * step.pixelsPerMs;
  return distance > PLAYHEAD_RELEASE_PIXELS ? null : active;
}

import type { Dictionary } from '../../../foundation/base/use-t';

export const mediaEn = {
  play: 'Play',
  pause: 'Pause',
  mute: 'Mute',
  unmute: 'Unmute',
  volume: 'Volume',
  seek: 'Seek',
  enterFullscreen: 'Enter fullscreen',
  exitFullscreen: 'Exit fullscreen',
};
export const mediaNl: Dictionary<typeof mediaEn> = {
  play: 'Afspelen',
  pause: 'Pauzeren',
  mute: 'Dempen',
  unmute: 'Dempen ongedaan maken',
  volume: 'Volume',
  seek: 'Tijdlijn',
  enterFullscreen: 'Volledig scherm',
  exitFullscreen: 'Volledig scherm sluiten',
};

/** m:ss, or h:mm:ss from an hour on. */
export function formatMediaTime(seconds: number): string {
  const whole = Number.isFinite(seconds) && seconds > 0 ? Math.floor(seconds) : 0;
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  const secs = String(whole % 60).padStart(2, '0');
  return hours > 0 ? `${hours}:${String(minutes).padStart(2, '0')}:${secs}` : `${minutes}:${secs}`;
}

import type { Dictionary } from '@/foundation/base/use-t';

export const mediaEn = {
  play: 'Play',
  pause: 'Pause',
  mute: 'Mute',
  unmute: 'Unmute',
  volume: 'Volume',
  seek: 'Seek',
  enterFullscreen: 'Enter fullscreen',
  exitFullscreen: 'Exit fullscreen',
  videoPlayer: 'Video player',
  audioPlayer: 'Audio player',
  playbackTime: 'Playback time',
  timeOfTotal: '{currentTime} of {totalTime}',
  timeUnknown: 'Not loaded yet, the time is unknown.',
  hour: 'hour',
  hours: 'hours',
  minute: 'minute',
  minutes: 'minutes',
  second: 'second',
  seconds: 'seconds',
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
  videoPlayer: 'Videospeler',
  audioPlayer: 'Audiospeler',
  playbackTime: 'Afspeeltijd',
  timeOfTotal: '{currentTime} van {totalTime}',
  timeUnknown: 'Nog niet geladen, de tijd is onbekend.',
  hour: 'uur',
  hours: 'uur',
  minute: 'minuut',
  minutes: 'minuten',
  second: 'seconde',
  seconds: 'seconden',
};

/**
 * Our texts under the keys the player elements look their labels and tooltips up by. The
 * elements ask for some labels in two spellings (a capitalised tooltip, a lower-case label).
 */
export function playerLabels(texts: Dictionary<typeof mediaEn>): Record<string, string> {
  return {
    Play: texts.play,
    play: texts.play,
    Pause: texts.pause,
    pause: texts.pause,
    Mute: texts.mute,
    mute: texts.mute,
    Unmute: texts.unmute,
    unmute: texts.unmute,
    volume: texts.volume,
    seek: texts.seek,
    'Enter fullscreen mode': texts.enterFullscreen,
    'enter fullscreen mode': texts.enterFullscreen,
    'Exit fullscreen mode': texts.exitFullscreen,
    'exit fullscreen mode': texts.exitFullscreen,
    'video player': texts.videoPlayer,
    'audio player': texts.audioPlayer,
    'playback time': texts.playbackTime,
    '{currentTime} of {totalTime}': texts.timeOfTotal,
    'video not loaded, unknown time.': texts.timeUnknown,
    hour: texts.hour,
    hours: texts.hours,
    minute: texts.minute,
    minutes: texts.minutes,
    second: texts.second,
    seconds: texts.seconds,
  };
}

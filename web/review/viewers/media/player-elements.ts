// The player's elements, registered once when this (lazily loaded) module is first imported.
// Only the elements the viewers place are imported, so the chunk carries no unused controls.
import 'media-chrome/dist/media-controller.js';
import 'media-chrome/dist/media-play-button.js';
import 'media-chrome/dist/media-mute-button.js';
import 'media-chrome/dist/media-volume-range.js';
import 'media-chrome/dist/media-time-range.js';
import 'media-chrome/dist/media-time-display.js';
import 'media-chrome/dist/media-duration-display.js';
import 'media-chrome/dist/media-fullscreen-button.js';
import { En } from 'media-chrome/dist/lang/en.js';
import { addTranslation, setLanguage } from 'media-chrome/dist/utils/i18n.js';
import type { CSSProperties, DetailedHTMLProps, HTMLAttributes } from 'react';
import type { Locale } from '@/foundation/base/locale';
import { useLocale } from '@/foundation/base/locale-provider';
import { mediaEn, mediaNl, playerLabels } from './media-texts';

type PlayerElement<Attributes = object> = DetailedHTMLProps<HTMLAttributes<HTMLElement>, HTMLElement> & Attributes;
/** Controls outside the controller name it by its id. */
type ControlElement = PlayerElement<{ mediacontroller: string; notooltip?: boolean }>;

declare module 'react' {
  // eslint-disable-next-line @typescript-eslint/no-namespace
  namespace JSX {
    interface IntrinsicElements {
      'media-controller': PlayerElement<
        {
          nohotkeys?: boolean;
          audio?: boolean;
          autohide?: number;
        } & typeof noStoredPreferences
      >;
      'media-play-button': ControlElement;
      'media-mute-button': ControlElement;
      'media-volume-range': ControlElement;
      'media-time-range': ControlElement;
      'media-time-display': PlayerElement<{ mediacontroller: string; notoggle?: boolean }>;
      'media-duration-display': ControlElement;
      'media-fullscreen-button': ControlElement;
    }
  }
}

/**
 * Spread on every controller (its type asks for them): the player would otherwise keep the volume, muting and subtitle
 * language in local storage, which holds only the app's own settings.
 */
export const noStoredPreferences = { novolumepref: true, nomutedpref: true, nosubtitleslangpref: true } as const;

addTranslation('en', { ...En, ...playerLabels(mediaEn) });
addTranslation('nl', { ...En, ...playerLabels(mediaNl) });

/**
 * Points the player's labels at the app's language, and answers it. The player reads its labels
 * when a control is created or changes state, so callers key the controls by the answer: a change
 * of language then creates them afresh in the new one.
 */
export function usePlayerLanguage(): Locale {
  const { locale } = useLocale();
  // Idempotent, and must hold before the controls below are created, hence during render.
  setLanguage(locale);
  return locale;
}

/** The player's controls in the portal's colours, on a transparent ground. */
export const playerTheme = {
  '--media-primary-color': 'currentColor',
  '--media-icon-color': 'currentColor',
  '--media-text-color': 'currentColor',
  '--media-control-background': 'transparent',
  '--media-control-hover-background': 'transparent',
  '--media-text-background': 'transparent',
  '--media-font-family': 'inherit',
  '--media-font-size': '0.75rem',
  '--media-range-padding': '0px',
  '--media-range-track-background': 'var(--muted)',
  '--media-range-track-pointer-background': 'color-mix(in oklab, var(--primary) 35%, transparent)',
  '--media-range-bar-color': 'var(--primary)',
  '--media-range-thumb-background': 'var(--primary)',
  '--media-time-range-buffered-color': 'transparent',
} as CSSProperties;

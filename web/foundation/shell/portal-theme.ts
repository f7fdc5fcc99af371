import type { CSSProperties } from 'react';
import type { Branding } from '../../api/records/organization';

const HEX_COLOR = /^#[0-9a-f]{6}$/i;

function channels(hex: string): [number, number, number] {
  return [1, 3, 5].map((start) => parseInt(hex.slice(start, start + 2), 16)) as [number, number, number];
}

function relativeLuminance(hex: string): number {
  const [r, g, b] = channels(hex).map((byte) => {
    const c = byte / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  }) as [number, number, number];
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

/** The WCAG 2 contrast ratio of two "#rrggbb" colours. */
export function contrastRatio(first: string, second: string): number {
  const [lighter, darker] = [relativeLuminance(first), relativeLuminance(second)].sort((a, b) => b - a) as [
    number,
    number,
  ];
  return (lighter + 0.05) / (darker + 0.05);
}

/** A light tint of the colour: each channel 85 % of the way to white. */
export function accentTint(hex: string): string {
  return `#${channels(hex)
    .map((c) =>
      Math.round(c + (255 - c) * 0.85)
        .toString(16)
        .padStart(2, '0'),
    )
    .join('')}`;
}

/** Black or white, whichever reads better on the colour. */
export function readableTextColor(hex: string): string {
  return contrastRatio(hex, '#000000') >= contrastRatio(hex, '#ffffff') ? '#000000' : '#ffffff';
}

/**
 * The portal area's colours from the organisation's brand colour; none keeps the built-in
 * theme. The style sheet maps them onto the theme colours, for light and dark mode.
 */
export function portalThemeStyle(
  branding: Pick<Branding, 'primaryColor'> | null | undefined,
): CSSProperties | undefined {
  const brand = branding?.primaryColor;
  if (!brand || !HEX_COLOR.test(brand)) return undefined;
  const accent = accentTint(brand);
  return {
    '--portal-primary': brand,
    '--portal-primary-foreground': readableTextColor(brand),
    '--portal-accent': accent,
    '--portal-accent-foreground': readableTextColor(accent),
    '--portal-ring': brand,
  } as CSSProperties;
}

/** The brand colour written as it is kept: "#" and six hexadecimal digits. */
export const DEFAULT_BRAND_COLOR = '#3D00A6';

/** Text contrast against white below which a brand colour gets a warning (WCAG 2 AA, normal text). */
export const MIN_TEXT_CONTRAST = 4.5;

/**
 * A typed colour as it is kept: trimmed, "#" put in front when missing, valid only as "#" and six
 * hexadecimal digits (the case as typed); null otherwise.
 */
export function normalizeHexColor(text: string): string | null {
  const trimmed = text.trim();
  const color = trimmed.startsWith('#') ? trimmed : `#${trimmed}`;
  return HEX_COLOR.test(color) ? color : null;
}

/** "#" and six hexadecimal digits, in either case. */
export const HEX_COLOR = /^#[0-9a-f]{6}$/i;

export function channels(hex: string): [number, number, number] {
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

export function hexOf(rgb: number[]): string {
  return `#${rgb.map((c) => c.toString(16).padStart(2, '0')).join('')}`;
}

/** A light tint of the colour: each channel 85 % of the way to white. */
export function accentTint(hex: string): string {
  return hexOf(channels(hex).map((c) => Math.round(c + (255 - c) * 0.85)));
}

/** Black or white, whichever reads better on the colour. */
export function readableTextColor(hex: string): string {
  return contrastRatio(hex, '#000000') >= contrastRatio(hex, '#ffffff') ? '#000000' : '#ffffff';
}

import type { CSSProperties } from 'react';
import type { Branding } from '../../api/records/organization';
import { accentTint, channels, contrastRatio, HEX_COLOR, hexOf, readableTextColor } from '../../shared/brand-colors';

export { accentTint, contrastRatio, readableTextColor };

/**
 * The colour of the focus ring on the light page: the brand colour while it stands out from
 * white by 3 : 1, the least a focus indicator needs; a lighter one darkened until it does.
 */
export function focusRingColor(hex: string): string {
  let rgb = channels(hex);
  let ring = hex;
  while (contrastRatio(ring, '#ffffff') < 3) {
    rgb = rgb.map((c) => Math.floor(c * 0.9)) as [number, number, number];
    ring = hexOf(rgb);
  }
  return ring;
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
    '--portal-ring': focusRingColor(brand),
  } as CSSProperties;
}

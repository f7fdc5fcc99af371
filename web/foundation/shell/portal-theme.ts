import { useLayoutEffect, type CSSProperties } from 'react';
import type { Branding } from '@/api/records/organization';
import { accentTint, channels, contrastRatio, HEX_COLOR, hexOf, readableTextColor } from '@/shared/brand-colors';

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

/**
 * Declares the portal's colours on the document's root while the portal is shown, so that
 * everything the page draws takes them: the desktop title bar and what screens place into it,
 * and the menus, dialogs and notices drawn outside the portal's own elements. Taken away again
 * when the portal goes or loses its brand colour.
 */
export function usePortalTheme(branding: Pick<Branding, 'primaryColor'> | null | undefined): void {
  const brand = branding?.primaryColor ?? null;
  useLayoutEffect(() => {
    const root = document.documentElement;
    const declarations = Object.entries(portalThemeStyle({ primaryColor: brand }) ?? {}) as [string, string][];
    for (const [name, value] of declarations) root.style.setProperty(name, value);
    root.dataset.portalArea = declarations.length > 0 ? 'branded' : '';
    return () => {
      for (const [name] of declarations) root.style.removeProperty(name);
      delete root.dataset.portalArea;
    };
  }, [brand]);
}

/**
 * Runs inline before the first paint so a dark-mode user never sees a light flash. It is
 * inlined as source text, so it may use nothing but globals.
 */
function applyStoredThemeBeforePaint(): void {
  try {
    const stored = localStorage.getItem('vellumdesk:theme');
    const dark = stored === 'dark' || (stored !== 'light' && matchMedia('(prefers-color-scheme: dark)').matches);
    document.documentElement.classList.toggle('dark', dark);
  } catch {
    // Storage or the media query unavailable: keep the light default.
  }
}

export const prePaintThemeScript = `(${applyStoredThemeBeforePaint.toString()})();`;

/** Places the pre-paint script first in the body of the entry page. */
export function withPrePaintTheme(html: string): string {
  const body = /<body[^>]*>/i.exec(html);
  if (!body) throw new Error('The entry page has no <body>');
  const at = body.index + body[0].length;
  return `${html.slice(0, at)}\n    <script>${prePaintThemeScript}</script>${html.slice(at)}`;
}

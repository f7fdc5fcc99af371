import type { CSSProperties } from 'react';
import { Toaster as Sonner, type ToasterProps } from 'sonner';

// The library's light success, info, warning and error texts read below 4.5 : 1 on their own
// tints; these darker shades of the same hues keep them above 5 : 1.
const READABLE_LIGHT_TEXTS = {
  '--success-text': 'hsl(140, 100%, 24%)',
  '--info-text': 'hsl(210, 92%, 40%)',
  '--warning-text': 'hsl(31, 92%, 32%)',
  '--error-text': 'hsl(360, 100%, 40%)',
};

// Notices are set in the page's own typeface and text size. Besides matching the page, this keeps
// the first notice from stalling the page in WebKitGTK: there every typeface, weight and size not
// drawn before costs a font lookup on the page's thread, tens of milliseconds each under load.
const PAGE_TYPE: CSSProperties = { fontFamily: 'inherit' };
const PAGE_TEXT_SIZE: CSSProperties = { fontSize: '0.875rem' };

/** The toast area, drawn in the page's resolved theme. */
export function Toaster({ theme, ...props }: ToasterProps & { theme: 'light' | 'dark' }) {
  return (
    <Sonner
      theme={theme}
      toastOptions={{ style: PAGE_TEXT_SIZE }}
      style={
        {
          ...PAGE_TYPE,
          '--normal-bg': 'var(--popover)',
          '--normal-text': 'var(--popover-foreground)',
          '--normal-border': 'var(--border)',
          ...(theme === 'light' ? READABLE_LIGHT_TEXTS : {}),
        } as CSSProperties
      }
      {...props}
    />
  );
}

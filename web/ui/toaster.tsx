import type { CSSProperties } from 'react';
import { Toaster as Sonner, type ToasterProps } from 'sonner';

/** The toast area, drawn in the page's resolved theme. */
export function Toaster({ theme, ...props }: ToasterProps & { theme: 'light' | 'dark' }) {
  return (
    <Sonner
      theme={theme}
      style={
        {
          '--normal-bg': 'var(--popover)',
          '--normal-text': 'var(--popover-foreground)',
          '--normal-border': 'var(--border)',
        } as CSSProperties
      }
      {...props}
    />
  );
}

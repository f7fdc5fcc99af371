import type { ReactNode } from 'react';
import { cn } from './cn';

/**
 * The error line under a field or a form. Nothing is drawn while there is no message; a line
 * that appears is announced, unless `announce` is off for a hint that shows while typing.
 */
export function FieldError({
  children,
  id,
  size = 'sm',
  announce = true,
}: {
  children: ReactNode;
  /** For the field's `aria-describedby`. */
  id?: string;
  size?: 'sm' | 'xs';
  announce?: boolean;
}) {
  if (!children) return null;
  return (
    <p
      id={id}
      role={announce ? 'alert' : undefined}
      className={cn(size === 'xs' ? 'text-xs' : 'text-sm', 'text-destructive')}
    >
      {children}
    </p>
  );
}

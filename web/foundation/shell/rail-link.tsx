import type { ReactNode } from 'react';
import { Link, useLocation } from 'react-router';
import { cn } from '@/ui/cn';

/** A side-rail or tab link, highlighted only when the location equals its target exactly. */
export function RailLink({ to, children, className }: { to: string; children: ReactNode; className?: string }) {
  const { pathname } = useLocation();
  const current = pathname === to || pathname === `${to}/`;
  return (
    <Link
      to={to}
      aria-current={current ? 'page' : undefined}
      className={cn(
        'flex items-center gap-2 rounded-md px-2 py-1.5 text-sm transition-colors hover:bg-accent hover:text-accent-foreground',
        current && 'bg-accent font-medium text-accent-foreground',
        className,
      )}
    >
      {children}
    </Link>
  );
}

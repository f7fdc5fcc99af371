import { cn } from '@/ui/cn';

interface BrandLogoProps {
  /** The mark alone, or the lockup: the mark followed by the word "Vellumdesk". */
  variant?: 'mark' | 'lockup';
  /** Edge length of the mark in pixels. */
  size?: number;
  /** Announce the mark as an image named "Vellumdesk"; otherwise it is hidden from assistive technology. */
  title?: boolean;
  className?: string;
}

export function BrandLogo({ variant = 'lockup', size = 32, title = false, className }: BrandLogoProps) {
  const label = title ? { role: 'img', 'aria-label': 'Vellumdesk' } : { 'aria-hidden': true };
  const mark = (
    <svg width={size} height={size} viewBox="0 0 44 44" fill="none" xmlns="http://www.w3.org/2000/svg" {...label}>
      {title && <title>Vellumdesk</title>}
      <rect width="44" height="44" rx="9" fill="var(--brand-lavender)" />
      <circle cx="25.2344" cy="25.2344" r="9.76562" fill="var(--brand-pink)" />
      <circle cx="19.7656" cy="19.7656" r="9.76562" fill="var(--brand-purple)" />
    </svg>
  );
  if (variant === 'mark') return <span className={cn('inline-flex shrink-0', className)}>{mark}</span>;
  return (
    <span className={cn('inline-flex items-center gap-2.5', className)}>
      {mark}
      <span className="font-heading text-xl font-semibold tracking-tight" aria-hidden={title ? true : undefined}>
        Vellumdesk
      </span>
    </span>
  );
}

import { cva, type VariantProps } from 'class-variance-authority';
import type { ComponentProps } from 'react';
import { cn } from './cn';

/** A small status pill in one of five tones. */
export const badgeVariants = cva(
  'inline-flex items-center rounded-full px-2 py-0.5 text-xs font-medium whitespace-nowrap',
  {
    variants: {
      tone: {
        gray: 'bg-muted text-muted-foreground',
        amber: 'bg-amber-100 text-amber-800 dark:bg-amber-950 dark:text-amber-300',
        green: 'bg-green-100 text-green-800 dark:bg-green-950 dark:text-green-300',
        red: 'bg-red-100 text-red-800 dark:bg-red-950 dark:text-red-300',
        blue: 'bg-blue-100 text-blue-800 dark:bg-blue-950 dark:text-blue-300',
      },
    },
    defaultVariants: { tone: 'gray' },
  },
);

export type BadgeTone = NonNullable<VariantProps<typeof badgeVariants>['tone']>;

export function Badge({ className, tone, ...props }: ComponentProps<'span'> & VariantProps<typeof badgeVariants>) {
  return <span className={cn(badgeVariants({ tone }), className)} {...props} />;
}

import type { ComponentProps } from 'react';
import { cn } from './cn';

/** A plain data table: full width, a quiet header row and a rule under each row. */
export function Table({ className, ...props }: ComponentProps<'table'>) {
  return <table className={cn('w-full text-left', className)} {...props} />;
}

export function TableHeader({ className, ...props }: ComponentProps<'thead'>) {
  return <thead className={cn('border-b text-xs text-muted-foreground uppercase', className)} {...props} />;
}

export function TableBody(props: ComponentProps<'tbody'>) {
  return <tbody {...props} />;
}

export function TableRow({ className, ...props }: ComponentProps<'tr'>) {
  return <tr className={cn('border-b last:border-b-0', className)} {...props} />;
}

export function TableHead({ className, ...props }: ComponentProps<'th'>) {
  return <th className={cn('py-2 pr-4 font-medium last:pr-0', className)} {...props} />;
}

export function TableCell({ className, ...props }: ComponentProps<'td'>) {
  return <td className={cn('py-3 pr-4 last:pr-0', className)} {...props} />;
}

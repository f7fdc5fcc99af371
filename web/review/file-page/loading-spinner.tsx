import { Loader2Icon } from 'lucide-react';
import { cn } from '@/ui/cn';

/** A spinner with its text, centred in the space it is given. */
export function LoadingSpinner({ label, className }: { label: string; className?: string }) {
  return (
    <div
      role="status"
      className={cn('flex flex-col items-center justify-center gap-3 text-muted-foreground', className)}
    >
      <Loader2Icon aria-hidden="true" className="size-6 animate-spin" />
      <span className="text-sm">{label}</span>
    </div>
  );
}

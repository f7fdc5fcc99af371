import { formatStorageSize } from '@/api/storage-size';
import type { Locale } from '@/foundation/base/locale';
import { cn } from '@/ui/cn';

interface StorageUsageBarProps {
  usedBytes: number;
  limitBytes: number;
  locale: Locale;
  className?: string;
}

/** How full the bar is, 0 to 100; a limit of nothing counts as full as soon as anything is used. */
export function storageFillPercent(usedBytes: number, limitBytes: number): number {
  if (!(limitBytes > 0)) return usedBytes > 0 ? 100 : 0;
  return Math.max(0, Math.min(100, Math.round((usedBytes / limitBytes) * 100)));
}

/** Storage in use against the limit: the two figures and a bar that turns amber once the limit is reached. */
export function StorageUsageBar({ usedBytes, limitBytes, locale, className }: StorageUsageBarProps) {
  const percent = storageFillPercent(usedBytes, limitBytes);
  const full = usedBytes >= limitBytes;
  const figures = `${formatStorageSize(usedBytes, locale)} / ${formatStorageSize(limitBytes, locale)}`;
  return (
    <div className={cn('grid gap-2', className)}>
      <p className="text-sm tabular-nums">{figures}</p>
      <div
        role="progressbar"
        aria-label={figures}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent}
        className="h-2 w-full overflow-hidden rounded-full bg-muted"
      >
        <div
          data-full={full || undefined}
          className={cn('h-full rounded-full transition-[width]', full ? 'bg-amber-500' : 'bg-primary')}
          style={{ width: `${percent}%` }}
        />
      </div>
    </div>
  );
}

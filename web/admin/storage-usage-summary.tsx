import { formatStorageSize } from '../api/storage-size';

/**
 * An organisation's storage in use against its limit, in English. Stands where the shared
 * storage usage bar goes once it exists.
 */
export function StorageUsageSummary({ usedBytes, limitBytes }: { usedBytes: number; limitBytes: number }) {
  const share = limitBytes > 0 ? Math.min(1, Math.max(0, usedBytes / limitBytes)) : 0;
  return (
    <div className="grid min-w-32 gap-1">
      <div
        role="meter"
        aria-label="Storage used"
        aria-valuemin={0}
        aria-valuemax={limitBytes}
        aria-valuenow={Math.min(usedBytes, limitBytes)}
        className="h-1.5 overflow-hidden rounded-full bg-muted"
      >
        <div className="h-full bg-primary" style={{ width: `${share * 100}%` }} />
      </div>
      <span className="text-xs text-muted-foreground">
        {formatStorageSize(usedBytes, 'en')} of {formatStorageSize(limitBytes, 'en')}
      </span>
    </div>
  );
}

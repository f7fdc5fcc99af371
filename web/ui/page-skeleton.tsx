import { Skeleton } from './skeleton';

/** Stands in for a screen while its module or data loads. */
export function PageSkeleton() {
  return (
    <div className="flex flex-col gap-4" data-testid="page-skeleton">
      <div className="flex items-center justify-between gap-4">
        <Skeleton className="h-8 w-48" />
        <Skeleton className="h-9 w-28" />
      </div>
      {[0, 1, 2, 3].map((row) => (
        <Skeleton key={row} className="h-12 w-full" />
      ))}
    </div>
  );
}

import { Link } from 'react-router';
import type { ClientUpload } from '../api/records/client-uploads';
import { EmptyState } from '../shared/empty-state';
import { Skeleton } from '../ui/skeleton';

/**
 * A project's uploads by its client, each a link to the file page with the way back. The full
 * uploads table replaces this list once it exists.
 */
export function ProjectUploadsList({
  uploads,
  returnTo,
  emptyTitle,
  emptyText,
}: {
  uploads: readonly ClientUpload[] | undefined;
  returnTo: string;
  emptyTitle: string;
  emptyText: string;
}) {
  if (!uploads) return <Skeleton className="h-24 w-full" />;
  if (uploads.length === 0) return <EmptyState title={emptyTitle} text={emptyText} />;
  const back = new URLSearchParams({ returnTo }).toString();
  return (
    <ul className="flex flex-col divide-y text-sm" data-testid="project-uploads">
      {uploads.map((upload) => (
        <li key={upload.id} className="py-2">
          <Link to={`/files/file/${encodeURIComponent(upload.id)}?${back}`} className="font-medium hover:underline">
            {upload.name}
          </Link>
          {upload.uploadedByName && <span className="text-muted-foreground"> · {upload.uploadedByName}</span>}
        </li>
      ))}
    </ul>
  );
}

import { useParams } from 'react-router';
import { FilePage } from './file-page/file-page';
import type { ViewMode } from './file-page/review-types';

/** The file page at `files/file/:fileId`; a page of its own for every file. */
export function FileDetailRoute({ viewMode }: { viewMode?: string | null }) {
  const { fileId = '' } = useParams();
  return <FilePage key={fileId} fileId={fileId} viewMode={asViewMode(viewMode)} />;
}

function asViewMode(value: string | null | undefined): ViewMode {
  return value === 'scroll' ? 'scroll' : 'paginated';
}

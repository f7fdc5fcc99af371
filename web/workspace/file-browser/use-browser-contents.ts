import { useQuery } from '@tanstack/react-query';
import { isMissingOrForbidden } from '@/api/api-request-error';
import { portalQueries } from '@/api/portal-queries';
import type { Folder, FolderPathEntry, PortalFile } from '@/api/records/files';
import type { FileListScope } from '@/api/refresh-rules';
import { useLocale } from '@/foundation/base/locale-provider';

export type ContentsState = 'loading' | 'not-found' | 'failed' | 'ready';

export interface BrowserContents {
  state: ContentsState;
  folders: readonly Folder[];
  files: readonly PortalFile[];
  /** The crumbs down to the shown folder; empty for flat lists and the top level. */
  path: readonly FolderPathEntry[];
  /** When the shown list was read (ms since the epoch); 0 before it is in. */
  listedAt: number;
  /** Fetches the failed reads again. */
  retry: () => void;
}

const NO_FOLDERS: readonly Folder[] = [];
const NO_FILES: readonly PortalFile[] = [];
const NO_PATH: readonly FolderPathEntry[] = [];

/**
 * What the browser shows: a flat list of the scope, or a folder's contents with its path.
 * Missing or forbidden reads count as not found, other failures of a first read as failed.
 */
export function useBrowserContents({
  flat,
  scope,
  folderId,
}: {
  flat: boolean;
  scope: FileListScope;
  folderId: string | null;
}): BrowserContents {
  const { locale } = useLocale();
  const queries = portalQueries(locale);
  const flatList = useQuery({ ...queries.flat(scope), enabled: flat });
  const contents = useQuery({ ...queries.folder(folderId), enabled: !flat });
  const path = useQuery({ ...queries.path(folderId), enabled: !flat });
  const reads = flat ? [flatList] : [contents, path];

  // A refresh that failed without saying the folder is gone keeps the last good list on screen;
  // the cache's toast says it failed.
  let state: ContentsState = 'ready';
  if (reads.some((read) => read.isError && isMissingOrForbidden(read.error))) state = 'not-found';
  else if (reads.some((read) => read.isError && read.data === undefined)) state = 'failed';
  else if (reads.some((read) => read.isPending)) state = 'loading';

  return {
    state,
    folders: flat ? NO_FOLDERS : (contents.data?.folders ?? NO_FOLDERS),
    files: (flat ? flatList.data : contents.data?.files) ?? NO_FILES,
    path: flat ? NO_PATH : (path.data ?? NO_PATH),
    listedAt: (flat ? flatList : contents).dataUpdatedAt,
    retry: () => {
      for (const read of reads) if (read.isError) void read.refetch();
    },
  };
}

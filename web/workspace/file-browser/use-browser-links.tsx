import { useQueryClient } from '@tanstack/react-query';
import { HomeIcon } from 'lucide-react';
import { useLocation } from 'react-router';
import { fileQueryKeys, queryKeys } from '@/api/query-keys';
import type { Folder, FolderPathEntry, PortalFile } from '@/api/records/files';
import type { Membership } from '@/api/records/membership';
import type { Crumb } from '@/shared/portal-breadcrumb';
import type { BrowserTexts } from './browser-texts';
import { filePageAddress, folderPath, searchWithoutTab } from './browser-url';
import type { FolderLocation } from './file-browser';
import { useCrumbDropTargets } from './moves/row-dragging';
import type { BrowserContents } from './use-browser-contents';

/**
 * Where the rows and crumbs lead: folders, files and projects, and the crumbs of the page's own
 * breadcrumb or the top bar's. Opening a folder or a file seeds its cache with what the list knows.
 */
export function useBrowserLinks({
  basePath,
  initialFolderId,
  flat,
  shownFolderId,
  folderLocation,
  membership,
  contents,
  topBar,
  showOwnBreadcrumb,
  texts,
}: {
  basePath: string;
  initialFolderId: string | null | undefined;
  flat: boolean;
  shownFolderId: string | null;
  folderLocation: FolderLocation | undefined;
  membership: Membership;
  contents: BrowserContents;
  topBar: { rootLabel: string; rootPath: string } | undefined;
  showOwnBreadcrumb: boolean;
  texts: BrowserTexts;
}) {
  const queryClient = useQueryClient();
  const location = useLocation();
  const markCrumbs = useCrumbDropTargets();

  const query = searchWithoutTab(location.search);
  const seedPath = (folderId: string, crumbs: readonly FolderPathEntry[]) =>
    queryClient.setQueryData(fileQueryKeys.path(folderId), crumbs);
  const folderTarget = (folderId: string) => (folderId === initialFolderId ? basePath : folderPath(basePath, folderId));
  const folderLink = (folder: Folder) => ({
    to: folderTarget(folder.id) + query,
    onOpen: () => seedPath(folder.id, [...contents.path, { id: folder.id, name: folder.name }]),
  });
  const fileLink = (file: PortalFile) => ({
    to: filePageAddress(file.id, location.search, flat ? location.pathname + location.search : null),
    // The row is as old as its list: the file page reads the file again only once that is stale.
    onOpen: () =>
      queryClient.setQueryData(
        queryKeys.file(file.id),
        {
          ...file,
          folderId: flat ? file.folderId : (shownFolderId ?? file.folderId),
          location: file.location ?? (folderLocation ? { ...folderLocation } : null),
        },
        { updatedAt: contents.listedAt },
      ),
  });
  const projectLink = (file: PortalFile) => {
    const at = file.location;
    if (!at) return null;
    return membership.role === 'client'
      ? `/projects/${at.projectId}`
      : `/clients/${at.clientId}/projects/${at.projectId}`;
  };

  // Breadcrumbs: the route's top bar, the page, or none.
  const crumbTargets = (entries: readonly FolderPathEntry[]): Crumb[] =>
    entries.map((entry, index) => ({
      label: entry.name,
      to: index === entries.length - 1 ? undefined : folderTarget(entry.id) + query,
      onNavigate: () => seedPath(entry.id, entries.slice(0, index + 1)),
    }));
  const crumbFolderIds = [initialFolderId ?? null, ...contents.path.map((entry) => entry.id)];
  const ownCrumbs = markCrumbs(
    showOwnBreadcrumb
      ? [
          {
            label: texts.allFiles,
            icon: <HomeIcon aria-hidden="true" className="size-3.5 text-muted-foreground" />,
            to: contents.path.length > 0 ? basePath + query : undefined,
          },
          ...crumbTargets(contents.path),
        ]
      : [],
    crumbFolderIds,
  );
  const topBarCrumbs = markCrumbs(
    topBar
      ? [
          { label: topBar.rootLabel, to: contents.path.length > 0 ? topBar.rootPath + query : undefined },
          ...crumbTargets(contents.path),
        ]
      : [],
    crumbFolderIds,
  );

  return { links: { folderLink, fileLink, projectLink }, ownCrumbs, topBarCrumbs };
}

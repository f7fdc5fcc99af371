import type { PortalFile } from '@/api/records/files';

export interface BackTarget {
  pathname: string;
  /** Without the leading "?"; empty for none. */
  search: string;
}

/** A `returnTo` is used only when it is a path on this site: one slash, not two, not a backslash. */
function sameSitePath(returnTo: string): BackTarget | null {
  const queryStart = returnTo.indexOf('?');
  const rawPath = queryStart === -1 ? returnTo : returnTo.slice(0, queryStart);
  const pathname = rawPath.replace(/[\t\r\n]/g, '');
  if (!/^\/(?![/\\])/.test(pathname)) return null;
  return { pathname, search: queryStart === -1 ? '' : returnTo.slice(queryStart + 1) };
}

function folderPath(file: Pick<PortalFile, 'folderId' | 'location'>, isAdmin: boolean): string {
  const { location, folderId } = file;
  if (location && folderId) {
    const { clientId, clientFolderId, projectId, projectFolderId } = location;
    const hasProject = !!projectId && !!projectFolderId;
    if (isAdmin) {
      if (hasProject) {
        const project = `/clients/${clientId}/projects/${projectId}`;
        return folderId === projectFolderId ? project : `${project}/${folderId}`;
      }
      const client = `/clients/${clientId}`;
      return folderId === clientFolderId ? client : `${client}/${folderId}`;
    }
    if (hasProject) {
      const project = `/projects/${projectId}`;
      return folderId === projectFolderId ? project : `${project}/${folderId}`;
    }
  }
  return folderId ? `/files/${folderId}` : '/files';
}

/**
 * Where the back link, the close button and Escape lead: the page's `returnTo` when it is a
 * path on this site, else the file's folder in the screen the viewer's role browses it with,
 * keeping the page's other query parameters (the browser's sort and filters).
 */
export function backTarget(
  search: string,
  file: Pick<PortalFile, 'folderId' | 'location'>,
  isAdmin: boolean,
): BackTarget {
  const params = new URLSearchParams(search);
  const returnTo = params.get('returnTo');
  const fromReturnTo = returnTo === null ? null : sameSitePath(returnTo);
  if (fromReturnTo) return fromReturnTo;
  params.delete('tab');
  params.delete('returnTo');
  return { pathname: folderPath(file, isAdmin), search: params.toString() };
}

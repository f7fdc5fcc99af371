/** The query string without `tab`, which belongs to the page around the browser. */
export function searchWithoutTab(search: string): string {
  const params = new URLSearchParams(search);
  params.delete('tab');
  const text = params.toString();
  return text ? `?${text}` : '';
}

/** The address of a folder under the browser's base path, or the base path itself for none. */
export function folderPath(basePath: string, folderId: string | null): string {
  return folderId === null ? basePath : `${basePath}/${encodeURIComponent(folderId)}`;
}

/** The address of the file page, keeping the view's query and, from a flat list, the way back. */
export function filePageAddress(fileId: string, search: string, returnTo: string | null): string {
  const params = new URLSearchParams(searchWithoutTab(search));
  if (returnTo !== null) params.set('returnTo', returnTo);
  const text = params.toString();
  return `/files/file/${encodeURIComponent(fileId)}${text ? `?${text}` : ''}`;
}

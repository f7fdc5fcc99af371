import type { NotRead } from '@/api/api-error';
import { apiPath, withOptionalId } from '@/api/paths';
import type { Folder, FolderContents, FolderPathEntry, PortalFile } from '@/api/records/files';
import type { ShareTarget } from '@/api/records/sharing';
import type { Requester } from '@/api/request';

/** Folders and the flat file lists. A null or absent folder id means the top level. */
export function folderMethods(request: Requester) {
  return {
    createFolder(fields: { name: string; parentFolderId: string | null }) {
      return request.json<Folder>('/api/portal/folders', {
        method: 'POST',
        body: { name: fields.name, parentFolderId: fields.parentFolderId },
        // A null parent is the top level, so it is sent rather than left out.
        keepNulls: true,
      });
    },
    renameFolder(folderId: string, name: string) {
      return request.json<NotRead>(apiPath`/api/portal/folders/${folderId}`, {
        method: 'PATCH',
        body: { name },
      });
    },
    /** Sends the parent also when it is null: that moves the folder to the top level. */
    moveFolder(folderId: string, parentFolderId: string | null) {
      return request.json<NotRead>(apiPath`/api/portal/folders/${folderId}`, {
        method: 'PATCH',
        body: { parentFolderId },
        keepNulls: true,
      });
    },
    archiveFolder(folderId: string) {
      return request.json<NotRead>(apiPath`/api/portal/folders/${folderId}`, {
        method: 'DELETE',
      });
    },
    listFolderContents(parentFolderId?: string | null) {
      return request.json<FolderContents>(
        withOptionalId('/api/portal/folders/contents', 'parentFolderId', parentFolderId),
      );
    },
    /** The crumbs from the top folder down to the given one; empty for the top level. */
    getFolderPath(folderId?: string | null) {
      return request.json<FolderPathEntry[]>(withOptionalId('/api/portal/folders/path', 'folderId', folderId));
    },
    /** The version of each file under the folder that a share would send. */
    listActiveVersionsUnderFolder(folderId: string) {
      return request.json<ShareTarget[]>(apiPath`/api/portal/folders/${folderId}/shareable-versions`);
    },
    /** The organisation's flat file list. */
    listAllActiveFiles() {
      return request.json<PortalFile[]>('/api/portal/all-files');
    },
    /** The caller's flat file list. */
    listMyFiles() {
      return request.json<PortalFile[]>('/api/portal/my-files');
    },
  };
}

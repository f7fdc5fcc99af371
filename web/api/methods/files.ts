import type { NotRead } from '@/api/api-error';
import { apiPath } from '@/api/paths';
import type { FileVersion, PortalFile, UploadTicket } from '@/api/records/files';
import type { Requester } from '@/api/request';

export interface FileUploadRequest {
  /** The file's MIME type as the system reports it, possibly empty. */
  contentType: string;
  fileName: string;
  /** Destination folder; absent for the top level. */
  folderId?: string;
  /** Makes the upload a new version of this file. */
  fileId?: string;
  /** The existing file this upload replaces. */
  replacesFileId?: string;
}

export interface FileUploadConfirmation {
  contentType: string;
  fileName: string;
  /** From the upload ticket. */
  fileId: string;
  fileVersionId: string;
  storageKey: string;
  folderId?: string;
  replacesFileId?: string;
}

export function fileMethods(request: Requester) {
  return {
    /** The file with its location. */
    getFile(fileId: string) {
      return request.json<PortalFile>(apiPath`/api/portal/files/${fileId}`);
    },
    requestFileUploadUrl(fields: FileUploadRequest) {
      return request.json<UploadTicket>('/api/portal/files/upload-url', {
        method: 'POST',
        body: {
          contentType: fields.contentType,
          fileName: fields.fileName,
          fileId: fields.fileId || undefined,
          folderId: fields.folderId || undefined,
          replacesFileId: fields.replacesFileId || undefined,
        },
      });
    },
    confirmFileUpload(fields: FileUploadConfirmation) {
      return request.json<NotRead>('/api/portal/files/upload-confirm', {
        method: 'POST',
        body: {
          contentType: fields.contentType,
          fileId: fields.fileId,
          fileVersionId: fields.fileVersionId,
          fileName: fields.fileName,
          storageKey: fields.storageKey,
          folderId: fields.folderId || undefined,
          replacesFileId: fields.replacesFileId || undefined,
        },
      });
    },
    renameFile(fileId: string, name: string) {
      return request.json<NotRead>(apiPath`/api/portal/files/${fileId}`, {
        method: 'PATCH',
        body: { name },
      });
    },
    /**
     * `name` renames the moved file ("Keep both"); `replacesFileId` names the file in the
     * destination that this one replaces.
     */
    moveFile(fileId: string, folderId: string, name?: string, replacesFileId?: string) {
      return request.json<NotRead>(apiPath`/api/portal/files/${fileId}`, {
        method: 'PATCH',
        body: { folderId, name: name || undefined, replacesFileId: replacesFileId || undefined },
      });
    },
    archiveFile(fileId: string) {
      return request.json<NotRead>(apiPath`/api/portal/files/${fileId}`, { method: 'DELETE' });
    },
    deleteMyUpload(fileId: string) {
      return request.json<NotRead>(apiPath`/api/portal/files/${fileId}/my-upload`, {
        method: 'DELETE',
      });
    },
    /** Every version of the file, archived ones included. */
    listFileVersions(fileId: string) {
      return request.json<FileVersion[]>(apiPath`/api/portal/files/${fileId}/versions`);
    },
  };
}

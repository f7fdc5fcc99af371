import { useRef, useState, type ChangeEvent } from 'react';
import { toast } from 'sonner';
import { apiClient } from '@/api/api-client';
import type { Folder, PortalFile } from '@/api/records/files';
import type { FileListScope } from '@/api/refresh-rules';
import { portalWebOrigin } from '@/api/session-state';
import type { Locale } from '@/foundation/base/locale';
import { downloadVersion } from '@/shared/download-version';
import { useBulkShare } from '@/shared/sharing/use-bulk-share';
import { filterUploadable } from '@/shared/uploads/upload-gate';
import { newUploadItem, type UploadQueueItem } from '@/shared/uploads/upload-item';
import { useRowServerAction, useServerAction } from '@/shared/use-server-action';
import { fileRowKey, folderRowKey, type BrowserRow } from './browser-sort';
import type { BrowserTexts } from './browser-texts';
import type { MoveTarget } from './moves/move-rules';

/**
 * What the rows' entries and the selection bar do: rename, archive, withdraw, share, copy a
 * link, download, add a version and move, with the state of the sheets and dialogs they open.
 */
export function useRowActions({
  scope,
  flat,
  shownFolderId,
  texts,
  locale,
  selectedRows,
  clearSelection,
  enqueueUploads,
}: {
  scope: FileListScope;
  flat: boolean;
  shownFolderId: string | null;
  texts: BrowserTexts;
  locale: Locale;
  selectedRows: readonly BrowserRow[];
  clearSelection: () => void;
  enqueueUploads: (items: UploadQueueItem[]) => void;
}) {
  const [renamingKey, setRenamingKey] = useState<string | null>(null);
  const [sharedFile, setSharedFile] = useState<PortalFile | null>(null);
  const bulk = useBulkShare({ onClosed: clearSelection });
  const shareSelection = () =>
    void bulk.share({
      files: selectedRows.flatMap((row) =>
        row.kind === 'file'
          ? [{ id: row.file.id, name: row.file.name, currentVersionId: row.file.currentVersionId }]
          : [],
      ),
      folderIds: selectedRows.flatMap((row) => (row.kind === 'folder' ? [row.folder.id] : [])),
    });

  const listChange = { scope, folderId: flat ? undefined : shownFolderId };
  const rename = useServerAction('renameInBrowser', { failure: 'inline' });
  // Archive and Withdraw act at once: each row runs one at a time, rows side by side.
  const archive = useRowServerAction('archiveInBrowser', { failure: 'toast' });
  const withdraw = useRowServerAction('withdrawInBrowser', { failure: 'toast' });
  const rowBusy = (key: string) => archive.isSending(key) || withdraw.isSending(key);
  const onRename = (row: BrowserRow, name: string) =>
    rename.run(
      () =>
        row.kind === 'folder' ? apiClient.renameFolder(row.folder.id, name) : apiClient.renameFile(row.file.id, name),
      listChange,
    );

  const addVersionInput = useRef<HTMLInputElement>(null);
  const addVersionFor = useRef<PortalFile | null>(null);
  const onVersionChosen = (event: ChangeEvent<HTMLInputElement>) => {
    const chosen = Array.from(event.currentTarget.files ?? []);
    event.currentTarget.value = '';
    const target = addVersionFor.current;
    const uploadable = filterUploadable(chosen.slice(0, 1), texts);
    if (target && uploadable[0]) enqueueUploads([newUploadItem(uploadable[0], { fileId: target.id })]);
  };

  // Moving rows through the dialog.
  const [moving, setMoving] = useState<MoveTarget | null>(null);

  const fileHandlers = {
    share: (file: PortalFile) => setSharedFile(file),
    copyLink: (file: PortalFile) => {
      const link = `${portalWebOrigin()}/files/file/${file.id}`;
      const clipboard = navigator.clipboard as Clipboard | undefined;
      (clipboard ? clipboard.writeText(link) : Promise.reject(new Error('no clipboard'))).then(
        () => toast.success(texts.linkCopied),
        () => toast.error(texts.linkNotCopied),
      );
    },
    download: async (file: PortalFile) => {
      if (file.currentVersionId) await downloadVersion(file.currentVersionId, locale);
    },
    addVersion: (file: PortalFile) => {
      addVersionFor.current = file;
      addVersionInput.current?.click();
    },
    withdraw: (file: PortalFile) => {
      const versionId = file.currentVersionId;
      if (versionId) void withdraw.run(fileRowKey(file), () => apiClient.withdrawFileVersion(versionId), listChange);
    },
    archive: (file: PortalFile) => void archive.run(fileRowKey(file), () => apiClient.archiveFile(file.id), listChange),
    move: (file: PortalFile) =>
      setMoving({ id: file.id, name: file.name, type: 'file', sourceFolderId: flat ? file.folderId : shownFolderId }),
  };

  return {
    /** What the table's rows are handed. */
    rowActions: {
      renamingKey,
      onRenamingChange: setRenamingKey,
      onRename,
      fileHandlers,
      rowBusy,
      onArchiveFolder: (folder: Folder) =>
        void archive.run(folderRowKey(folder), () => apiClient.archiveFolder(folder.id), listChange),
      onMoveFolder: (folder: Folder) =>
        setMoving({ id: folder.id, name: folder.name, type: 'folder', sourceFolderId: shownFolderId }),
    },
    shareSelection,
    sharingSelection: bulk.collecting,
    dialogs: {
      addVersionInput,
      onVersionChosen,
      sharedFile,
      onCloseShareSheet: () => setSharedFile(null),
      bulkShareDialog: bulk.dialog,
      moving,
      onCloseMoveDialog: () => setMoving(null),
    },
  };
}

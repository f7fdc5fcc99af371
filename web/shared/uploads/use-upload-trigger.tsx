import { useCallback, useRef, useState } from 'react';
import type { PortalFile } from '@/api/records/files';
import type { Project } from '@/api/records/projects';
import type { FileListScope } from '@/api/refresh-rules';
import { UPLOAD_ACCEPT } from './file-types';
import { droppedEntriesWithFolder } from './folder-upload-tree';
import { UploadDestinationPicker } from './upload-destination-picker';
import { filterUploadable, type UploadGateTexts } from './upload-gate';
import type { UploadQueueItem } from './upload-item';
import { useFolderUpload } from './use-folder-upload';
import { useUploadConflictResolver } from './use-upload-conflict-resolver';
import { useUploadQueue } from './use-upload-queue';
import { useWindowDropZone } from './use-window-drop-zone';

/** Where a screen's uploads go: a folder it shows (null: the top level), or a project picked per batch. */
export type UploadDestination = { folderId: string | null } | { picker: true; clientId?: string };

export interface UploadTriggerOptions {
  destination: UploadDestination;
  /** The user may upload here: an admin, or a membership with the upload permission. */
  canUpload: boolean;
  /** Turns the window drop zone on. */
  dragDrop: boolean;
  /**
   * Folders may be uploaded whole ("Upload folder", dropped folders): the file browser's
   * screens, with the flat list each run refreshes.
   */
  folderUploads?: { scope: FileListScope };
  /** The uploader is on the agency side. */
  isAdmin: boolean;
  filterCollisionCandidates?: (files: readonly PortalFile[]) => readonly PortalFile[];
  /** Refreshes the screen's listings after an item succeeded. */
  invalidateFolderContents: (item: UploadQueueItem) => Promise<void> | void;
  texts: UploadGateTexts;
}

/**
 * A screen's upload controls: the hidden file and folder inputs, the window drop zone, the queue
 * and, for screens without a current folder, the destination picker. Folders (chosen, or dropped
 * outside picker mode) become folder uploads. Name-conflict and overwrite questions are asked at
 * the root (`UploadQuestionDialogs`), so they outlive the screen.
 */
export function useUploadTrigger(options: UploadTriggerOptions) {
  const { destination, canUpload, dragDrop, folderUploads, isAdmin, filterCollisionCandidates, texts } = options;
  const { queue, isUploading } = useUploadQueue({ invalidateFolderContents: options.invalidateFolderContents });
  const folderId = 'folderId' in destination ? destination.folderId : null;
  const { enqueueResolvingCollisions } = useUploadConflictResolver({
    destinationFolderId: folderId,
    enqueueAndWait: queue.enqueueAndWait,
    filterCollisionCandidates,
    isAdmin,
  });

  const [pending, setPending] = useState<readonly File[] | null>(null);
  const pickerMode = 'picker' in destination;

  const handleFilesChosen = useCallback(
    (files: readonly File[]) => {
      const uploadable = filterUploadable(files, texts);
      if (uploadable.length === 0) return;
      if (pickerMode) setPending((waiting) => [...(waiting ?? []), ...uploadable]);
      else void enqueueResolvingCollisions(uploadable);
    },
    [texts, pickerMode, enqueueResolvingCollisions],
  );

  const folderUpload = useFolderUpload({
    destinationFolderId: () => folderId,
    scope: folderUploads?.scope ?? 'mine',
    enqueue: queue.enqueue,
    gateTexts: texts,
  });

  const { overlay } = useWindowDropZone({
    allowed: canUpload && dragDrop,
    onDrop: (data) => {
      const entries = folderUploads && !pickerMode ? droppedEntriesWithFolder(data) : null;
      if (entries) void folderUpload.handleEntriesDropped(entries);
      else handleFilesChosen(Array.from(data.files));
    },
  });

  const fileInput = useRef<HTMLInputElement>(null);
  const openUploadFileDialog = useCallback(() => fileInput.current?.click(), []);
  const uploadInputs = (
    <>
      <input
        ref={fileInput}
        type="file"
        multiple
        hidden
        accept={UPLOAD_ACCEPT}
        data-testid="upload-file-input"
        onChange={(event) => {
          const files = Array.from(event.currentTarget.files ?? []);
          // Cleared after each use, so the same file can be chosen again.
          event.currentTarget.value = '';
          handleFilesChosen(files);
        }}
      />
      {folderUploads && folderUpload.folderInput}
    </>
  );

  const chooseProject = (project: Project) => {
    const files = pending ?? [];
    setPending(null);
    void enqueueResolvingCollisions(files, project.folderId);
  };
  const picker = pickerMode ? (
    <UploadDestinationPicker
      open={pending !== null}
      onOpenChange={(open) => !open && setPending(null)}
      onSelect={chooseProject}
      clientId={destination.clientId}
    />
  ) : null;

  return {
    enqueue: queue.enqueue,
    enqueueResolvingCollisions,
    handleFilesDropped: handleFilesChosen,
    handleFolderDropped: folderUpload.handleFolderDropped,
    isUploading,
    isUploadingFolder: folderUpload.isUploadingFolder,
    openUploadFileDialog,
    openUploadFolderDialog: folderUpload.openUploadFolderDialog,
    uploadInputs,
    /** The destination picker and the drop zone's overlay, which belong to the screen. */
    screenOverlays: (
      <>
        {picker}
        {overlay}
      </>
    ),
  };
}

import type { ChangeEvent, ReactNode, RefObject } from 'react';
import type { PortalFile } from '@/api/records/files';
import type { FileListScope } from '@/api/refresh-rules';
import { ShareSheet } from '@/shared/sharing/share-sheet';
import { UPLOAD_ACCEPT } from '@/shared/uploads/file-types';
import { MoveDialog } from './moves/move-dialog';
import type { MoveTarget } from './moves/move-rules';

/** The hidden file input of Add version and the sheets and dialogs the row actions open. */
export function RowActionDialogs({
  addVersionInput,
  onVersionChosen,
  sharedFile,
  onCloseShareSheet,
  bulkShareDialog,
  moving,
  onCloseMoveDialog,
  rootFolderId,
  scope,
}: {
  addVersionInput: RefObject<HTMLInputElement | null>;
  onVersionChosen: (event: ChangeEvent<HTMLInputElement>) => void;
  sharedFile: PortalFile | null;
  onCloseShareSheet: () => void;
  bulkShareDialog: ReactNode;
  moving: MoveTarget | null;
  onCloseMoveDialog: () => void;
  /** The top of the tree the move dialog offers. */
  rootFolderId: string | null;
  scope: FileListScope;
}) {
  return (
    <>
      <input
        ref={addVersionInput}
        type="file"
        hidden
        accept={UPLOAD_ACCEPT}
        data-testid="add-version-input"
        onChange={onVersionChosen}
      />
      {sharedFile?.currentVersionId && (
        <ShareSheet
          key={sharedFile.currentVersionId}
          open
          onOpenChange={(open) => !open && onCloseShareSheet()}
          fileId={sharedFile.id}
          versionId={sharedFile.currentVersionId}
          shareStatus={sharedFile.shareStatus}
          reviewDecision={sharedFile.reviewDecision}
          name={sharedFile.name}
        />
      )}
      {bulkShareDialog}
      {moving && (
        <MoveDialog
          key={`${moving.type}:${moving.id}`}
          target={moving}
          rootFolderId={rootFolderId}
          scope={scope}
          onClose={onCloseMoveDialog}
        />
      )}
    </>
  );
}

import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '@/api/api-client';
import { refreshQueries } from '@/api/refresh-queries';
import { keysToRefresh, type FileListScope } from '@/api/refresh-rules';
import { reportError } from '@/foundation/base/error-reporting';
import { useT } from '@/foundation/base/use-t';
import { gateTree, runFolderUpload } from './folder-upload-run';
import { folderUploadEn, folderUploadNl, reportNotices } from './folder-upload-texts';
import {
  isHiddenSystemFile,
  treeFromChosenFiles,
  treeFromDroppedEntries,
  type DroppedEntry,
  type FolderUploadTree,
} from './folder-upload-tree';
import type { OverwriteQuestion } from './overwrite-folder-dialog';
import { appUploadActivity } from './upload-activity';
import type { UploadGateTexts } from './upload-gate';
import type { UploadQueueItem } from './upload-item';
import { useUploadQuestions } from './upload-questions';

export interface FolderUploadOptions {
  /** The folder the tree is rebuilt in (null: the top level), read when a run starts. */
  destinationFolderId: () => string | null;
  /** The flat list the uploader sees, refreshed after each run. */
  scope: FileListScope;
  enqueue: (items: readonly UploadQueueItem[]) => void;
  gateTexts: UploadGateTexts;
}

/**
 * Whole folders, chosen or dropped, rebuilt on the server inside the current folder with their
 * files handed to the queue. Runs follow one another; overwrite questions are asked one at a time
 * by the application's upload questions, so a run finishes, with its report, after its screen
 * has gone.
 */
export function useFolderUpload({ destinationFolderId, scope, enqueue, gateTexts }: FolderUploadOptions) {
  const queryClient = useQueryClient();
  const questions = useUploadQuestions();
  const t = useT(folderUploadEn, folderUploadNl);
  const latest = useRef({ destinationFolderId, scope, enqueue, gateTexts, t });
  useLayoutEffect(() => {
    latest.current = { destinationFolderId, scope, enqueue, gateTexts, t };
  });

  const confirmOverwrite = useCallback(
    (folderName: string) =>
      new Promise<boolean>((resolve) => {
        const question: OverwriteQuestion = {
          id: crypto.randomUUID(),
          folderName,
          answer: (overwrite) => {
            questions.remove(waiting);
            resolve(overwrite);
          },
        };
        const waiting = { kind: 'overwrite-folder', question } as const;
        questions.add(waiting);
      }),
    [questions],
  );

  const runs = useRef<Promise<void>>(Promise.resolve());
  const [running, setRunning] = useState(0);

  const run = useCallback(
    async (tree: FolderUploadTree) => {
      const { destinationFolderId, scope, enqueue, gateTexts } = latest.current;
      const gated = gateTree(tree, gateTexts);
      if (gated.looseFiles.length === 0 && gated.folders.length === 0) return;
      const folderId = destinationFolderId();
      const outcome = await runFolderUpload(gated, folderId, { server: apiClient, enqueue, confirmOverwrite });
      const { t } = latest.current;
      void refreshQueries(queryClient, keysToRefresh('uploadFolder', { scope, folderId }));
      if (outcome.status === 'failed') toast.error(t.uploadFailed);
      else for (const notice of reportNotices(outcome.report, t)) toast.error(notice);
    },
    [queryClient, confirmOverwrite],
  );

  const handleFolderDropped = useCallback(
    (tree: FolderUploadTree) => {
      setRunning((count) => count + 1);
      const release = appUploadActivity.hold();
      const next = runs.current
        .then(() => run(tree))
        .catch(reportError)
        .finally(() => {
          release();
          setRunning((count) => count - 1);
        });
      runs.current = next;
      return next;
    },
    [run],
  );

  /** Reads dropped entries completely before the run; a folder that cannot be read is reported. */
  const handleEntriesDropped = useCallback(
    (entries: readonly DroppedEntry[]) =>
      treeFromDroppedEntries(entries).then(handleFolderDropped, (error: unknown) => {
        reportError(error);
        toast.error(latest.current.t.uploadFailed);
      }),
    [handleFolderDropped],
  );

  const folderInput = useRef<HTMLInputElement>(null);
  const openUploadFolderDialog = useCallback(() => folderInput.current?.click(), []);
  const folderInputElement = (
    <input
      ref={(input) => {
        folderInput.current = input;
        // Not a React attribute: it turns the chooser into a folder chooser.
        input?.setAttribute('webkitdirectory', '');
      }}
      type="file"
      multiple
      hidden
      data-testid="upload-folder-input"
      onChange={(event) => {
        const files = Array.from(event.currentTarget.files ?? []).filter((file) => !isHiddenSystemFile(file.name));
        event.currentTarget.value = '';
        if (files.length === 0) toast.error(latest.current.t.emptyFolder);
        else void handleFolderDropped(treeFromChosenFiles(files));
      }}
    />
  );

  return {
    handleFolderDropped,
    handleEntriesDropped,
    openUploadFolderDialog,
    isUploadingFolder: running > 0,
    folderInput: folderInputElement,
  };
}

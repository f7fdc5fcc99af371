import { useQueryClient } from '@tanstack/react-query';
import { toast } from 'sonner';
import { apiClient } from '@/api/api-client';
import type { FileListScope } from '@/api/refresh-rules';
import { formatMessage } from '@/foundation/base/format-message';
import { useLocale } from '@/foundation/base/locale-provider';
import { useServerAction } from '@/shared/use-server-action';
import { useMoveClashQuestion } from './clash-question';
import { findNameClash, keepBothName } from './move-rules';
import { useMoveTexts } from './move-texts';
import { readListing } from './read-listing';
import type { DraggedRow, DropTarget } from './row-dragging';

/**
 * Moves a row dropped onto a folder row or a crumb: folders straight away, files after asking
 * Replace or Keep both when the target holds an agency file of the same name. Files live in
 * projects' folders, so one dropped on the top level stays where it is and the toast says why.
 * Failures show as error toasts; success refreshes the shown folder, the target and the flat list.
 */
export function useDropMoves({ scope, shownFolderId }: { scope: FileListScope; shownFolderId: string | null }) {
  const t = useMoveTexts();
  const { locale } = useLocale();
  const queryClient = useQueryClient();
  const clash = useMoveClashQuestion();
  const move = useServerAction('moveByDragging', { failure: 'toast' });

  const onDrop = async (dragged: DraggedRow, target: DropTarget) => {
    if (target.folderId === shownFolderId) return;
    const refresh = { scope, folderId: shownFolderId, destinationFolderId: target.folderId };
    if (dragged.kind === 'folder') {
      await move.run(() => apiClient.moveFolder(dragged.id, target.folderId), refresh);
      return;
    }
    const destinationId = target.folderId;
    if (destinationId === null) return void toast.error(formatMessage(t.fileNotAtTopLevel, { name: dragged.name }));

    const there = await readListing(queryClient, locale, destinationId);
    if (!there.ok) return void toast.error(there.message);
    const match = findNameClash(dragged, there.value.files, 'drop');
    if (!match) {
      await move.run(() => apiClient.moveFile(dragged.id, destinationId), refresh);
      return;
    }

    const choice = await clash.ask(dragged.name);
    if (choice === 'replace') {
      const moved = await move.run(() => apiClient.moveFile(dragged.id, destinationId, undefined, match.id), refresh);
      if (moved && !moved.ok) toast.error(formatMessage(t.replaceByDropFailed, { name: dragged.name }));
    } else if (choice === 'keep-both') {
      const now = await readListing(queryClient, locale, destinationId, { fresh: true });
      if (!now.ok) return void toast.error(now.message);
      const uniqueName = keepBothName(dragged.name, now.value.files);
      const moved = await move.run(() => apiClient.moveFile(dragged.id, destinationId, uniqueName), refresh);
      if (moved && !moved.ok) toast.error(formatMessage(t.keepBothFailed, { name: dragged.name, uniqueName }));
    }
  };

  return { onDrop: (dragged: DraggedRow, target: DropTarget) => void onDrop(dragged, target), dialog: clash.dialog };
}

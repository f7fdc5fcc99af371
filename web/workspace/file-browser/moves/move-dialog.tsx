import { useQuery, useQueryClient } from '@tanstack/react-query';
import { ChevronRightIcon, HomeIcon } from 'lucide-react';
import { useState } from 'react';
import { apiClient } from '@/api/api-client';
import { portalQueries } from '@/api/portal-queries';
import type { FileListScope } from '@/api/refresh-rules';
import { formatMessage } from '@/foundation/base/format-message';
import { useLocale } from '@/foundation/base/locale-provider';
import { useServerAction } from '@/shared/use-server-action';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';
import { FieldError } from '@/ui/field-error';
import { FolderRowIcon } from '@/workspace/file-browser/file-icon';
import { useMoveClashQuestion } from './clash-question';
import {
  destinationsOffered,
  dialogFolderId,
  findNameClash,
  keepBothName,
  mayMoveHere,
  type DialogCrumb,
  type MoveTarget,
} from './move-rules';
import { useMoveTexts, type MoveTexts } from './move-texts';
import { readListing } from './read-listing';

export interface MoveDialogProps {
  target: MoveTarget;
  /** The browser's starting folder, where the dialog opens; null for the top level. */
  rootFolderId: string | null;
  scope: FileListScope;
  onClose: () => void;
}

/**
 * "Move...": walks the tree from the browser's root and moves the row into the folder shown.
 * Mount it anew for each target, so that every opening starts at the root without a message.
 */
export function MoveDialog({ target, rootFolderId, scope, onClose }: MoveDialogProps) {
  const t = useMoveTexts();
  const { locale } = useLocale();
  const queryClient = useQueryClient();
  const [path, setPath] = useState<DialogCrumb[]>([]);
  const [message, setMessage] = useState<string | null>(null);
  const [checking, setChecking] = useState(false);
  const clash = useMoveClashQuestion();
  const archive = useServerAction('archiveBeforeMove', { failure: 'inline' });
  const move = useServerAction('moveFromDialog', { failure: 'inline' });

  const shownId = dialogFolderId(rootFolderId, path);
  const listing = useQuery(portalQueries(locale).folder(shownId));
  const offered = listing.data ? destinationsOffered(listing.data.folders, target) : [];
  const busy = checking || archive.sending || move.sending;
  const refresh = { scope, sourceFolderId: target.sourceFolderId, destinationFolderId: shownId };

  const go = (next: DialogCrumb[]) => {
    setPath(next);
    setMessage(null);
  };

  const moveFile = async (destinationId: string) => {
    setChecking(true);
    try {
      const there = await readListing(queryClient, locale, destinationId);
      if (!there.ok) return setMessage(there.message);
      const existing = there.value;
      const match = findNameClash(target, existing.files, 'dialog');
      if (match) {
        const choice = await clash.ask(target.name);
        // Dismissing the question leaves the dialog open with nothing moved.
        if (choice === null) return;
        if (choice === 'replace') {
          const archived = await archive.run(() => apiClient.archiveFile(match.id), {
            destinationFolderId: destinationId,
          });
          if (!archived) return;
          if (!archived.ok) return setMessage(archived.message);
          const moved = await move.run(() => apiClient.moveFile(target.id, destinationId), refresh);
          if (moved?.ok) return onClose();
          if (moved)
            setMessage(formatMessage(t.replacedButNotMoved, { matchName: match.name, targetName: target.name }));
          return;
        }
        const uniqueName = keepBothName(target.name, existing.files);
        const moved = await move.run(() => apiClient.moveFile(target.id, destinationId, uniqueName), refresh);
        if (moved?.ok) return onClose();
        if (moved) setMessage(formatMessage(t.keepBothFailed, { name: target.name, uniqueName }));
        return;
      }
      const moved = await move.run(() => apiClient.moveFile(target.id, destinationId), refresh);
      if (moved?.ok) onClose();
      else if (moved) setMessage(moved.message);
    } finally {
      setChecking(false);
    }
  };

  const moveHere = async () => {
    setMessage(null);
    if (target.type === 'folder') {
      const moved = await move.run(() => apiClient.moveFolder(target.id, shownId), refresh);
      if (moved?.ok) onClose();
      else if (moved) setMessage(moved.message);
      return;
    }
    if (shownId !== null) await moveFile(shownId);
  };

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>{formatMessage(t.moveTitle, { name: target.name })}</DialogTitle>
        </DialogHeader>
        <DialogPath path={path} onGo={go} texts={t} />
        <div className="max-h-72 min-h-32 overflow-y-auto rounded-md border" data-testid="move-dialog-folders">
          {listing.isPending ? (
            <p className="p-3 text-sm text-muted-foreground">{t.loading}</p>
          ) : offered.length === 0 ? (
            <p className="p-3 text-sm text-muted-foreground">{t.noFolders}</p>
          ) : (
            <ul aria-label={t.destinationFolders} className="flex flex-col py-1">
              {offered.map((folder) => (
                <li key={folder.id}>
                  <button
                    type="button"
                    className="flex w-full items-center gap-2 px-3 py-2 text-left text-sm hover:bg-accent focus-visible:bg-accent focus-visible:outline-none"
                    onClick={() => go([...path, { id: folder.id, name: folder.name }])}
                  >
                    <FolderRowIcon />
                    <span className="truncate">{folder.name}</span>
                    <ChevronRightIcon aria-hidden="true" className="ml-auto size-4 text-muted-foreground" />
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
        <FieldError>{message}</FieldError>
        <DialogFooter>
          <Button type="button" variant="outline" onClick={onClose}>
            {t.cancel}
          </Button>
          <Button type="button" disabled={busy || !mayMoveHere(target, shownId)} onClick={() => void moveHere()}>
            {busy ? t.moving : t.moveHere}
          </Button>
        </DialogFooter>
        {clash.dialog}
      </DialogContent>
    </Dialog>
  );
}

/** The dialog's own path: a home crumb for its root, then each folder entered. */
function DialogPath({
  path,
  onGo,
  texts,
}: {
  path: readonly DialogCrumb[];
  onGo: (path: DialogCrumb[]) => void;
  texts: MoveTexts;
}) {
  const crumbClass = 'truncate rounded-sm text-muted-foreground hover:text-foreground disabled:text-foreground';
  return (
    <nav aria-label={texts.location} data-testid="move-dialog-path">
      <ol className="flex min-w-0 items-center gap-1.5 text-sm">
        <li className="flex items-center">
          <button
            type="button"
            className={crumbClass}
            aria-label={texts.home}
            aria-current={path.length === 0 ? 'location' : undefined}
            onClick={() => onGo([])}
          >
            <HomeIcon aria-hidden="true" className="size-4" />
          </button>
        </li>
        {path.map((crumb, index) => (
          <li key={crumb.id} className="flex min-w-0 items-center gap-1.5">
            <ChevronRightIcon aria-hidden="true" className="size-3.5 text-muted-foreground" />
            <button
              type="button"
              className={crumbClass}
              aria-current={index === path.length - 1 ? 'location' : undefined}
              onClick={() => onGo(path.slice(0, index + 1))}
            >
              {crumb.name}
            </button>
          </li>
        ))}
      </ol>
    </nav>
  );
}

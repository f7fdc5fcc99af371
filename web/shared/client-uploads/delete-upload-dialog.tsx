import { apiClient } from '@/api/api-client';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { useServerAction } from '@/shared/use-server-action';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';

const en = {
  title: 'Delete this file?',
  text: "This permanently deletes {name} — there's no archive or restore for Uploads, so this can't be undone.",
  cancel: 'Cancel',
  delete: 'Delete',
  deleted: 'File deleted',
};
const nl = {
  title: 'Dit bestand verwijderen?',
  text: 'Dit verwijdert {name} definitief — voor Uploads bestaat geen archief of herstelmogelijkheid, dus dit kan niet ongedaan worden gemaakt.',
  cancel: 'Annuleren',
  delete: 'Verwijderen',
  deleted: 'Bestand verwijderd',
};

export interface DeleteUploadDialogProps {
  /** The upload asked about; null keeps the question closed. */
  upload: { id: string; name: string } | null;
  onClose: () => void;
  /** The project whose own list shows the upload; none for the list of all one's uploads. */
  projectId?: string;
  onDeleted?: () => void;
}

/** Asks before deleting one's own upload for good; a failure keeps the question open. */
export function DeleteUploadDialog({ upload, onClose, projectId, onDeleted }: DeleteUploadDialogProps) {
  const t = useT(en, nl);
  const remove = useServerAction('deleteOwnUpload', { failure: 'toast', success: t.deleted });

  const confirm = async () => {
    if (!upload) return;
    const outcome = await remove.run(() => apiClient.deleteMyUpload(upload.id), { projectId });
    if (!outcome?.ok) return;
    onClose();
    onDeleted?.();
  };

  return (
    <Dialog open={upload !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>{t.title}</DialogTitle>
          <DialogDescription className="break-words">
            {formatMessage(t.text, { name: upload?.name ?? '' })}
          </DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button type="button" variant="outline" onClick={onClose}>
            {t.cancel}
          </Button>
          <Button type="button" variant="destructive" disabled={remove.sending} onClick={() => void confirm()}>
            {t.delete}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

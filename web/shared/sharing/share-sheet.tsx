import { useState, type FormEvent } from 'react';
import { apiClient } from '@/api/api-client';
import type { ReviewDecision, ShareIntent, ShareStatus } from '@/api/records/sharing';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { useServerAction } from '@/shared/use-server-action';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';
import { ShareFormError, ShareIntentChoice, ShareNoteField } from './share-form-fields';
import { isReshare } from './share-status';
import { shareButtonsEn, shareButtonsNl } from './share-texts';

const en = {
  ...shareButtonsEn,
  title: 'Share {name}',
  reshareNotice: 'The client can already see this version. Sharing again just sends another notification.',
  shareAgain: 'Share again',
};
const nl = {
  ...shareButtonsNl,
  title: '{name} delen',
  reshareNotice: 'De klant kan deze versie al zien. Nog een keer delen stuurt alleen een nieuwe melding.',
  shareAgain: 'Nog een keer delen',
};

export interface ShareSheetProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  fileId: string;
  versionId: string;
  shareStatus: ShareStatus | null;
  reviewDecision: ReviewDecision | null;
  /** The file's name, shown in the title. */
  name: string;
}

/** Shares one version with the client, for a decision or as a final file. */
export function ShareSheet({ open, onOpenChange, ...version }: ShareSheetProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      {/* Made anew for every opening and every version, so each starts from its preselection. */}
      {open && <ShareSheetForm key={version.versionId} {...version} onDone={() => onOpenChange(false)} />}
    </Dialog>
  );
}

function ShareSheetForm({
  fileId,
  versionId,
  shareStatus,
  reviewDecision,
  name,
  onDone,
}: Omit<ShareSheetProps, 'open' | 'onOpenChange'> & { onDone: () => void }) {
  const t = useT(en, nl);
  const [intent, setIntent] = useState<ShareIntent>(shareStatus === 'shared' ? 'delivery' : 'review');
  const [note, setNote] = useState('');
  const [error, setError] = useState<string | null>(null);
  const share = useServerAction('shareVersion', { failure: 'inline', success: t.share, unreachable: t.unreachable });
  const reshare = isReshare(intent, { shareStatus, reviewDecision });

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const outcome = await share.run(() => apiClient.shareFileVersion(versionId, { intent, note }), { fileId });
    if (!outcome) return;
    if (outcome.ok) onDone();
    else setError(outcome.message);
  };

  return (
    <DialogContent>
      <form onSubmit={(event) => void submit(event)} className="grid gap-4">
        <DialogHeader>
          <DialogTitle className="break-all">{formatMessage(t.title, { name })}</DialogTitle>
        </DialogHeader>
        {reshare && (
          <p
            role="status"
            className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900 dark:border-amber-800 dark:bg-amber-950 dark:text-amber-200"
          >
            {t.reshareNotice}
          </p>
        )}
        <ShareIntentChoice value={intent} onChange={setIntent} disabled={share.sending} />
        <ShareNoteField value={note} onChange={setNote} disabled={share.sending} withHint />
        <ShareFormError message={error} />
        <DialogFooter>
          <Button type="button" variant="outline" disabled={share.sending} onClick={onDone}>
            {t.cancel}
          </Button>
          <Button type="submit" disabled={share.sending}>
            {share.sending ? t.sharing : reshare ? t.shareAgain : t.share}
          </Button>
        </DialogFooter>
      </form>
    </DialogContent>
  );
}

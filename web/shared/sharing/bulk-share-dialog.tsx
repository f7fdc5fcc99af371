import { useState, type FormEvent } from 'react';
import { apiClient } from '@/api/api-client';
import type { BulkShareResult, ShareIntent, ShareTarget } from '@/api/records/sharing';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { useServerAction } from '@/shared/use-server-action';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';
import { bulkShareErrorLines, bulkShareSummary } from './bulk-share';
import { ShareFormError, ShareIntentChoice, ShareNoteField } from './share-form-fields';
import { shareButtonsEn, shareButtonsNl } from './share-texts';

const en = {
  ...shareButtonsEn,
  titleOne: 'Share {name}',
  titleMany: 'Share {count} files',
  shared: '{count} shared',
  alreadyShared: '{count} already shared',
  errors: '{count} error(s)',
  couldNotShare: "couldn't be shared",
  done: 'Done',
};
const nl = {
  ...shareButtonsNl,
  titleOne: '{name} delen',
  titleMany: '{count} bestanden delen',
  shared: '{count} gedeeld',
  alreadyShared: '{count} al gedeeld',
  errors: '{count} mislukt',
  couldNotShare: 'kon niet worden gedeeld',
  done: 'Klaar',
};

export interface BulkShareDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  targets: readonly ShareTarget[];
}

/** Shares several versions at once, then shows how each went. */
export function BulkShareDialog({ open, onOpenChange, targets }: BulkShareDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      {/* Made anew for every opening, so another set of targets starts afresh. */}
      {open && <BulkShareContent targets={targets} onDone={() => onOpenChange(false)} />}
    </Dialog>
  );
}

function BulkShareContent({ targets, onDone }: { targets: readonly ShareTarget[]; onDone: () => void }) {
  const t = useT(en, nl);
  const [intent, setIntent] = useState<ShareIntent>('review');
  const [note, setNote] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [results, setResults] = useState<readonly BulkShareResult[] | null>(null);
  const share = useServerAction('shareVersions', { failure: 'inline', unreachable: t.unreachable });
  const [onlyTarget] = targets;
  const title =
    targets.length === 1 && onlyTarget
      ? formatMessage(t.titleOne, { name: onlyTarget.name })
      : formatMessage(t.titleMany, { count: targets.length });

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const versionIds = targets.map((target) => target.fileVersionId);
    const fileIds = [...new Set(targets.map((target) => target.fileId))];
    const outcome = await share.run(() => apiClient.bulkShareFileVersions(versionIds, { intent, note }), { fileIds });
    if (!outcome) return;
    if (outcome.ok) setResults(Array.isArray(outcome.value) ? outcome.value : []);
    else setError(outcome.message);
  };

  const header = (
    <DialogHeader>
      <DialogTitle className="break-all">{title}</DialogTitle>
    </DialogHeader>
  );

  if (results) {
    const errorLines = bulkShareErrorLines(results, targets, t);
    return (
      <DialogContent>
        <div className="grid gap-4">
          {header}
          <p role="status" className="text-sm font-medium">
            {bulkShareSummary(results, t)}
          </p>
          {errorLines.length > 0 && (
            <ul className="grid gap-1 text-sm text-destructive">
              {errorLines.map((line, index) => (
                <li key={index} className="break-all">
                  {line}
                </li>
              ))}
            </ul>
          )}
          <DialogFooter>
            <Button type="button" onClick={onDone}>
              {t.done}
            </Button>
          </DialogFooter>
        </div>
      </DialogContent>
    );
  }

  return (
    <DialogContent>
      <form onSubmit={(event) => void submit(event)} className="grid gap-4">
        {header}
        <ShareIntentChoice value={intent} onChange={setIntent} disabled={share.sending} />
        <ShareNoteField value={note} onChange={setNote} disabled={share.sending} withHint={false} />
        <ShareFormError message={error} />
        <DialogFooter>
          <Button type="button" variant="outline" disabled={share.sending} onClick={onDone}>
            {t.cancel}
          </Button>
          <Button type="submit" disabled={share.sending}>
            {share.sending ? t.sharing : t.share}
          </Button>
        </DialogFooter>
      </form>
    </DialogContent>
  );
}

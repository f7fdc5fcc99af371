import { apiClient } from '@/api/api-client';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { useServerAction } from '@/shared/use-server-action';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';
import { en, nl } from './preflight-texts';

export interface ShareGateDialogProps {
  gate: 'never-checked' | 'unresolved-findings';
  versionId: string;
  /** The number of unresolved findings, for the title. */
  unresolved: number;
  onCancel: () => void;
  /** Closes the gate and opens the share sheet. */
  onShare: () => void;
}

/**
 * The reminder before sharing: a version never checked, or one with unresolved findings.
 * Sharing is never blocked; closing the dialog any other way cancels.
 */
export function ShareGateDialog({ gate, versionId, unresolved, onCancel, onShare }: ShareGateDialogProps) {
  const t = useT(en, nl);
  const start = useServerAction('startPreflight', { failure: 'toast' });
  const runPreflight = async () => {
    const outcome = await start.run(() => apiClient.triggerPreflight(versionId), { versionId });
    if (outcome?.ok) onCancel();
  };

  return (
    <Dialog open onOpenChange={(open) => !open && onCancel()}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>
            {gate === 'never-checked' ? t.gateNeverTitle : formatMessage(t.gateUnresolvedTitle, { count: unresolved })}
          </DialogTitle>
          <DialogDescription>{gate === 'never-checked' ? t.gateNeverText : t.gateUnresolvedText}</DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button variant="outline" onClick={onCancel}>
            {t.cancel}
          </Button>
          {gate === 'never-checked' ? (
            <>
              <Button variant="outline" onClick={onShare}>
                {t.shareAnyway}
              </Button>
              <Button disabled={start.sending} onClick={() => void runPreflight()}>
                {t.runPreflight}
              </Button>
            </>
          ) : (
            <Button onClick={onShare}>{t.proceed}</Button>
          )}
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

import { useCallback, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '@/api/api-client';
import type { ShareTarget } from '@/api/records/sharing';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { collectShareTargets, type ShareSelection } from './bulk-share';
import { BulkShareDialog } from './bulk-share-dialog';

const en = {
  foldersUnreachable: "We couldn't load what's in the selected folders. Check your connection and try again.",
  nothingToShare: 'Nothing to share — the selection has no active version to share.',
};
const nl = {
  foldersUnreachable:
    'We konden de inhoud van de geselecteerde mappen niet ophalen. Controleer je verbinding en probeer het opnieuw.',
  nothingToShare: 'Niets te delen — de selectie bevat geen bestand met een actieve versie.',
};

/**
 * The selection bar's bulk share: `share` collects the selection's targets (`collecting` while it
 * runs) and opens the dialog with them; `onClosed` runs when the dialog closes (clear the
 * selection there). Render `dialog` once in the screen.
 */
export function useBulkShare({ onClosed }: { onClosed?: () => void } = {}) {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const [collecting, setCollecting] = useState(false);
  const [targets, setTargets] = useState<readonly ShareTarget[] | null>(null);

  const share = useCallback(
    async (selection: ShareSelection) => {
      if (collecting) return;
      setCollecting(true);
      let collected;
      try {
        collected = await collectShareTargets(
          selection,
          (folderId) => apiClient.listActiveVersionsUnderFolder(folderId),
          locale,
        );
      } finally {
        setCollecting(false);
      }
      if (!collected.ok) toast.error(collected.reason === 'unreachable' ? t.foldersUnreachable : collected.message);
      else if (collected.targets.length === 0) toast.error(t.nothingToShare);
      else setTargets(collected.targets);
    },
    [collecting, locale, t],
  );

  const dialog = (
    <BulkShareDialog
      open={targets !== null}
      targets={targets ?? []}
      onOpenChange={(open) => {
        if (open) return;
        setTargets(null);
        onClosed?.();
      }}
    />
  );
  return { collecting, share, dialog };
}

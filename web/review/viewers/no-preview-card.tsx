import { FileIcon } from 'lucide-react';
import { useT } from '@/foundation/base/use-t';
import { Button } from '@/ui/button';

const en = {
  title: 'No preview available',
  text: 'This file type cannot be rendered in-app.',
  downloadHint: ' Download it to view the contents.',
  download: 'Download',
};
const nl = {
  title: 'Geen preview beschikbaar',
  text: 'Dit bestandstype kan niet in de app worden weergegeven.',
  downloadHint: ' Download het bestand om de inhoud te bekijken.',
  download: 'Downloaden',
};

/** Stands in for a file that has no viewer, or whose viewer failed. */
export function NoPreviewCard({ onDownload }: { onDownload: (() => void) | null }) {
  const t = useT(en, nl);
  return (
    <div className="flex h-full items-center justify-center p-8">
      <div className="flex max-w-md flex-col items-center gap-3 rounded-xl border bg-background p-8 text-center shadow-sm">
        <FileIcon aria-hidden="true" className="size-10 text-muted-foreground" />
        <h2 className="text-lg font-semibold">{t.title}</h2>
        <p className="text-sm text-muted-foreground">
          {t.text}
          {onDownload && t.downloadHint}
        </p>
        {onDownload && <Button onClick={onDownload}>{t.download}</Button>}
      </div>
    </div>
  );
}

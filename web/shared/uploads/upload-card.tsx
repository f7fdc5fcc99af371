import { ChevronDownIcon, XIcon } from 'lucide-react';
import { useSyncExternalStore } from 'react';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { Button } from '@/ui/button';
import { cn } from '@/ui/cn';
import { fileExtensionOf, fileNameWithoutExtension } from './file-names';
import { formatUploadSize } from './format-upload-size';
import { uploadCardStore, type UploadCardStore } from './upload-card-store';
import { uploadCardEn, uploadCardNl } from './upload-card-texts';

function percentOf(loaded: number, total: number): number {
  return total > 0 ? Math.round((loaded / total) * 100) : 0;
}

/**
 * The application's one upload card, fixed at the bottom right above everything else while a
 * batch has an active file. Mounted once at the root, beside the router and the notices.
 */
export function UploadCard({ store = uploadCardStore }: { store?: UploadCardStore }) {
  const t = useT(uploadCardEn, uploadCardNl);
  const card = useSyncExternalStore(store.subscribe, store.getSnapshot);
  const { active } = card;
  if (card.phase !== 'uploading' || !active) return null;

  const extension = fileExtensionOf(active.fileName);
  const percent = percentOf(active.loaded, active.total);
  return (
    <section
      aria-label={active.fileName}
      className="fixed right-4 bottom-4 z-[100] w-80 rounded-lg border bg-popover text-popover-foreground shadow-lg"
    >
      <div className="flex items-center gap-2 p-3">
        <p className="min-w-0 flex-1 truncate text-sm font-medium" title={active.fileName}>
          {fileNameWithoutExtension(active.fileName)}
        </p>
        <Button size="sm" variant="ghost" onClick={card.cancelActive}>
          {t.cancel}
        </Button>
        <Button
          size="icon"
          variant="ghost"
          aria-label={t.toggleDetails}
          aria-expanded={card.open}
          onClick={() => store.setOpen(!card.open)}
        >
          <ChevronDownIcon
            className={cn('size-4 transition-transform', !card.open && '-rotate-90')}
            aria-hidden="true"
          />
        </Button>
      </div>
      {card.open && (
        <div className="flex flex-col gap-2 border-t p-3">
          <div className="flex items-center gap-2 text-xs text-muted-foreground">
            {extension && (
              <span className="rounded bg-muted px-1.5 py-0.5 font-semibold text-foreground">
                {extension.toUpperCase()}
              </span>
            )}
            <span>
              {formatMessage(t.uploading, {
                loaded: formatUploadSize(active.loaded),
                total: formatUploadSize(active.total),
              })}
            </span>
          </div>
          <div
            role="progressbar"
            aria-label={active.fileName}
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={percent}
            className="h-1.5 overflow-hidden rounded-full bg-muted"
          >
            <div className="h-full bg-primary transition-[width]" style={{ width: `${percent}%` }} />
          </div>
          {card.queued.length > 0 && (
            <ul aria-label={t.queued} className="flex max-h-40 flex-col gap-1 overflow-y-auto">
              {card.queued.map((item) => (
                <li key={item.id} className="flex items-center gap-2 text-sm">
                  <span className="min-w-0 flex-1 truncate">{item.fileName}</span>
                  <Button
                    size="sm"
                    variant="ghost"
                    aria-label={`${t.cancel} ${item.fileName}`}
                    onClick={() => card.cancelPending(item.id)}
                  >
                    <XIcon className="size-3.5" aria-hidden="true" />
                    {t.cancel}
                  </Button>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </section>
  );
}

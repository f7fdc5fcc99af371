import { formatMessage } from '@/foundation/base/format-message';
import { Button } from '@/ui/button';
import type { BrowserTexts } from './browser-texts';

/** The bar above the table while rows are selected: their count, Clear and Share. */
export function SelectionBar({
  count,
  texts,
  onClear,
  onShare,
  sharing,
}: {
  count: number;
  texts: BrowserTexts;
  onClear: () => void;
  onShare: () => void;
  /** The shared rows' files are being collected. */
  sharing: boolean;
}) {
  return (
    <div
      className="flex items-center justify-between gap-4 rounded-md border bg-muted/50 px-3 py-2 text-sm"
      data-testid="selection-bar"
    >
      <span className="font-medium">{formatMessage(texts.selected, { count })}</span>
      <div className="flex items-center gap-2">
        <Button variant="ghost" size="sm" onClick={onClear}>
          {texts.clear}
        </Button>
        <Button size="sm" disabled={sharing} onClick={onShare}>
          {texts.share}
        </Button>
      </div>
    </div>
  );
}

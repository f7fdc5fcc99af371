import { ChevronLeftIcon, ChevronRightIcon } from 'lucide-react';
import { useNavigate } from 'react-router';
import { useT } from '@/foundation/base/use-t';
import { isTopBarConfigPresent, useAppTopBarState, useRegisterAppTopBarSlot } from '@/shared/app-top-bar';
import { Button } from '@/ui/button';
import { useHistoryTracker } from './use-history-tracker';

/** Marks an element whose presses move the window; "deep" covers its plain descendants too. */
export const DRAG_REGION = { 'data-vellumdesk-drag-region': 'deep' } as const;

const en = { back: 'Back', forward: 'Forward' };
const nl = { back: 'Terug', forward: 'Vooruit' };

/** The bar the page draws under the window's transparent title bar (desktop host only). */
export function DesktopTitleBar() {
  const t = useT(en, nl);
  const navigate = useNavigate();
  const history = useHistoryTracker();
  const { config, search, userMenu } = useAppTopBarState();
  const registerSlot = useRegisterAppTopBarSlot();
  const start = isTopBarConfigPresent(config) ? config.start : null;
  return (
    <header
      {...DRAG_REGION}
      className="relative z-20 flex h-14 w-full shrink-0 items-center gap-3 border-b bg-background pr-4 pl-[90px] select-none [&_input]:select-text [&_textarea]:select-text"
    >
      <div {...DRAG_REGION} className="flex items-center gap-1">
        <Button
          variant="ghost"
          size="icon"
          aria-label={t.back}
          disabled={!history.canGoBack}
          onClick={() => void navigate(-1)}
        >
          <ChevronLeftIcon />
        </Button>
        <Button
          variant="ghost"
          size="icon"
          aria-label={t.forward}
          disabled={!history.canGoForward}
          onClick={() => void navigate(1)}
        >
          <ChevronRightIcon />
        </Button>
      </div>
      <div {...DRAG_REGION} ref={registerSlot} className="flex h-full min-w-0 flex-1 items-center gap-3">
        {start != null && (
          <div {...DRAG_REGION} className="flex min-w-0 items-center gap-2">
            {start}
          </div>
        )}
        <div {...DRAG_REGION} className="flex min-w-0 flex-1 items-center justify-end">
          {search}
        </div>
        {userMenu != null && (
          <div {...DRAG_REGION} className="flex items-center">
            {userMenu}
          </div>
        )}
      </div>
    </header>
  );
}

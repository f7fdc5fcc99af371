import { PanelRightCloseIcon, PanelRightOpenIcon } from 'lucide-react';
import { useT } from '@/foundation/base/use-t';
import { CommentsPanel } from '@/review/comments/comments-panel';
import { PreflightPanel } from '@/review/preflight/preflight-panel';
import { Button } from '@/ui/button';
import { Tabs, TabsContent, TabsList, TabsTrigger } from '@/ui/tabs';
import { Tooltip, TooltipContent, TooltipTrigger } from '@/ui/tooltip';
import type { ReviewPanel } from './review-types';

const en = { comments: 'Comments', preflight: 'Preflight', hidePanel: 'Hide panel', showPanel: 'Show panel' };
const nl = { comments: 'Reacties', preflight: 'Preflight', hidePanel: 'Paneel verbergen', showPanel: 'Paneel tonen' };

interface AdminSideCardProps {
  panel: ReviewPanel;
  onPanelChange: (panel: ReviewPanel) => void;
  /** Why the shown version cannot be checked; the Preflight tab is disabled then. */
  preflightUnavailable: string | null;
  collapsed: boolean;
  onCollapsedChange: (collapsed: boolean) => void;
}

/** The administrator's floating card with the comments and preflight panels. */
export function AdminSideCard({
  panel,
  onPanelChange,
  preflightUnavailable,
  collapsed,
  onCollapsedChange,
}: AdminSideCardProps) {
  const t = useT(en, nl);
  if (collapsed) {
    return (
      <Button
        variant="outline"
        size="icon"
        className="absolute top-3 right-3 z-10 bg-background shadow-md"
        data-side-card-controls=""
        aria-label={t.showPanel}
        onClick={() => onCollapsedChange(false)}
      >
        <PanelRightOpenIcon aria-hidden="true" />
      </Button>
    );
  }
  return (
    <aside className="absolute top-3 right-3 bottom-3 z-10 flex w-[22rem] flex-col overflow-hidden rounded-xl border bg-background shadow-lg">
      <Tabs
        value={panel}
        onValueChange={(value) => onPanelChange(value as ReviewPanel)}
        className="flex min-h-0 flex-1 flex-col"
      >
        {/* Switching panels or hiding the card leaves a pin's pop-up and the pin draft open. */}
        <div className="flex items-center gap-2 border-b p-2" data-side-card-controls="">
          <TabsList className="flex-1">
            <TabsTrigger value="comments">{t.comments}</TabsTrigger>
            {preflightUnavailable ? (
              <Tooltip>
                <TooltipTrigger asChild>
                  {/* A disabled button takes no pointer events; its wrapper shows the reason. */}
                  <span className="flex h-full flex-1">
                    <TabsTrigger value="preflight" disabled>
                      {t.preflight}
                    </TabsTrigger>
                  </span>
                </TooltipTrigger>
                <TooltipContent>{preflightUnavailable}</TooltipContent>
              </Tooltip>
            ) : (
              <TabsTrigger value="preflight">{t.preflight}</TabsTrigger>
            )}
          </TabsList>
          <Button variant="ghost" size="icon" aria-label={t.hidePanel} onClick={() => onCollapsedChange(true)}>
            <PanelRightCloseIcon aria-hidden="true" />
          </Button>
        </div>
        <TabsContent value="comments" className="flex min-h-0 flex-1 flex-col">
          <CommentsPanel layout="card" />
        </TabsContent>
        <TabsContent value="preflight" className="flex min-h-0 flex-1 flex-col">
          <PreflightPanel />
        </TabsContent>
      </Tabs>
    </aside>
  );
}

/** The fixed comments column of viewers other than administrators. */
export function CommentsColumn() {
  return (
    <aside className="flex w-[22rem] shrink-0 flex-col border-l">
      <CommentsPanel layout="column" />
    </aside>
  );
}

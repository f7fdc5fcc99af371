import { MoreHorizontalIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { useT } from '@/foundation/base/use-t';
import { Button } from '@/ui/button';
import { DropdownMenu, DropdownMenuContent, DropdownMenuTrigger } from '@/ui/dropdown-menu';

const en = { openActions: 'Open actions menu' };
const nl = { openActions: 'Acties openen' };

/**
 * The "more" button that opens a row's or page's actions. `keepFocus` tells, when the menu
 * closes, whether the chosen entry has put the focus elsewhere (an inline field), so that the
 * focus does not go back to the button.
 */
export function ActionsMenu({ children, keepFocus }: { children: ReactNode; keepFocus?: () => boolean }) {
  const t = useT(en, nl);
  return (
    <DropdownMenu modal={false}>
      <DropdownMenuTrigger asChild>
        <Button variant="ghost" size="icon" aria-label={t.openActions} onClick={(event) => event.stopPropagation()}>
          <MoreHorizontalIcon aria-hidden="true" />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent
        align="end"
        onClick={(event) => event.stopPropagation()}
        onCloseAutoFocus={(event) => {
          if (keepFocus?.()) event.preventDefault();
        }}
      >
        {children}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

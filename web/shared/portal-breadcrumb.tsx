import { ChevronRightIcon } from 'lucide-react';
import { Fragment, type ReactNode } from 'react';
import { Link } from 'react-router';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { useT } from '@/foundation/base/use-t';
import { cn } from '@/ui/cn';

const en = { breadcrumb: 'Breadcrumb' };
const nl = { breadcrumb: 'Kruimelpad' };

export interface Crumb {
  label: string;
  /** A crumb with a target links to it; one without is the current page. */
  to?: string;
  icon?: ReactNode;
  /** Runs before the link navigates (for example to seed the cache of the target). */
  onNavigate?: () => void;
  /** The crumb takes dropped rows: its element is reported, and `over` outlines it. */
  drop?: { ref: (element: HTMLElement | null) => void; over: boolean };
}

/**
 * The page's place in the portal. The last crumb is also the page's main heading for assistive
 * technology. On the desktop a single crumb is left out unless `alwaysShow` is set.
 */
export function PortalBreadcrumb({ crumbs, alwaysShow = false }: { crumbs: readonly Crumb[]; alwaysShow?: boolean }) {
  const t = useT(en, nl);
  if (crumbs.length === 0) return null;
  if (isDesktop() && crumbs.length < 2 && !alwaysShow) return null;
  const last = crumbs[crumbs.length - 1]!;
  return (
    <nav aria-label={t.breadcrumb} className="min-w-0" data-testid="portal-breadcrumb">
      <h1 className="sr-only">{last.label}</h1>
      <ol className="flex min-w-0 items-center gap-1.5 text-sm">
        {crumbs.map((crumb, index) => (
          <Fragment key={`${index}-${crumb.label}`}>
            {index > 0 && (
              <li aria-hidden="true" className="text-muted-foreground">
                <ChevronRightIcon className="size-3.5" />
              </li>
            )}
            <li
              ref={crumb.drop?.ref}
              data-drop-over={crumb.drop?.over || undefined}
              className={cn(
                'flex min-w-0 items-center gap-1.5',
                crumb.drop?.over && 'rounded-sm bg-primary/10 outline-2 outline-offset-2 outline-primary',
              )}
            >
              {crumb.icon}
              {crumb.to !== undefined ? (
                <Link
                  to={crumb.to}
                  onClick={crumb.onNavigate}
                  className="truncate text-muted-foreground hover:text-foreground"
                >
                  {crumb.label}
                </Link>
              ) : (
                <span aria-current="page" className="truncate font-medium">
                  {crumb.label}
                </span>
              )}
            </li>
          </Fragment>
        ))}
      </ol>
    </nav>
  );
}

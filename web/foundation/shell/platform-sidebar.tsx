import { BuildingIcon } from 'lucide-react';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { BrandLogo } from './brand-logo';
import { RailLink } from './rail-link';
import { UserMenu } from './user-menu';

/** The platform administration's navigation. English only. */
export function Sidebar() {
  return (
    <nav aria-label="Administration" className="flex w-64 shrink-0 flex-col gap-4 border-r p-3" lang="en">
      {!isDesktop() && <UserMenu form="full" />}
      <BrandLogo className="px-2" />
      <RailLink to="/">
        <BuildingIcon aria-hidden="true" className="size-4" />
        Organizations
      </RailLink>
    </nav>
  );
}

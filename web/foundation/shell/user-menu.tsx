import { ChevronsUpDownIcon, DownloadIcon, LogOutIcon, SettingsIcon, UserIcon, UserXIcon } from 'lucide-react';
import { useNavigate } from 'react-router';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { useUpdateChecker } from '@/foundation/base/update-checker';
import { useT } from '@/foundation/base/use-t';
import { UserAvatar } from '@/shared/user-avatar';
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '@/ui/dropdown-menu';
import { runManualUpdateCheck } from './manual-update-check';
import { signOutWithNotice, stopImpersonating } from './session-actions';
import { useAuthSession } from './use-auth-session';

const en = { settings: 'Settings', userMenu: 'User menu' };
const nl = { settings: 'Instellingen', userMenu: 'Gebruikersmenu' };

interface UserMenuProps {
  /** The avatar alone (title bar) or the avatar with the name and a chevron (side rail). */
  form: 'icon' | 'full';
  /** Organisation staff in a portal get the organisation settings. */
  showOrganizationSettings?: boolean;
}

/** The signed-in user's menu; nothing while nobody is signed in. */
export function UserMenu({ form, showOrganizationSettings = false }: UserMenuProps) {
  const t = useT(en, nl);
  const navigate = useNavigate();
  const { session } = useAuthSession();
  const updates = useUpdateChecker();
  if (!session) return null;
  const { name, email } = session.user;
  const displayName = name.trim() || email;
  return (
    <DropdownMenu modal={false}>
      <DropdownMenuTrigger
        // The full form's name starts with the name it shows, so speech control finds it.
        aria-label={form === 'icon' ? t.userMenu : undefined}
        className={
          form === 'icon'
            ? 'rounded-full outline-none focus-visible:ring-2 focus-visible:ring-ring'
            : 'flex w-full items-center gap-2 rounded-md p-2 text-left text-sm outline-none hover:bg-accent focus-visible:ring-2 focus-visible:ring-ring'
        }
      >
        <UserAvatar name={name} email={email} />
        {form === 'full' && (
          <>
            <span className="min-w-0 flex-1 truncate font-medium">{displayName}</span>
            <span className="sr-only">{t.userMenu}</span>
            <ChevronsUpDownIcon aria-hidden="true" className="size-4 text-muted-foreground" />
          </>
        )}
      </DropdownMenuTrigger>
      <DropdownMenuContent className="w-56" align={form === 'icon' ? 'end' : 'start'}>
        {showOrganizationSettings && (
          <DropdownMenuItem onSelect={() => void navigate('/organization-settings')}>
            <SettingsIcon aria-hidden="true" />
            {t.settings}
          </DropdownMenuItem>
        )}
        <DropdownMenuItem onSelect={() => void navigate('/settings')}>
          <UserIcon aria-hidden="true" />
          Account
        </DropdownMenuItem>
        {isDesktop() && (
          <DropdownMenuItem onSelect={() => void runManualUpdateCheck(updates)}>
            <DownloadIcon aria-hidden="true" />
            Check for updates
          </DropdownMenuItem>
        )}
        <DropdownMenuSeparator />
        {session.session.impersonatedBy && (
          <DropdownMenuItem onSelect={() => void stopImpersonating()}>
            <UserXIcon aria-hidden="true" />
            Stop impersonating
          </DropdownMenuItem>
        )}
        <DropdownMenuItem onSelect={() => void signOutWithNotice()}>
          <LogOutIcon aria-hidden="true" />
          Log out
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

import type { Membership } from '@/api/records/membership';
import { useT } from '@/foundation/base/use-t';
import { Badge } from '@/ui/badge';
import { EmailGroup } from './account-email';
import type { AccountOperations, AccountUser } from './account-operations';
import { LanguageGroup, NameGroup, ThemeGroup, ViewModeGroup } from './account-preferences';
import { SessionsGroup, useSessionList } from './account-sessions';

const en = {
  title: 'Account',
  permissions: 'Permissions',
  permissionsText: 'What you can do with files here. Only an admin can change these.',
  download: 'Download files',
  upload: 'Upload files',
  allowed: 'Allowed',
  notAllowed: 'Not allowed',
};
const nl: typeof en = {
  title: 'Account',
  permissions: 'Rechten',
  permissionsText: 'Wat je hier met bestanden kunt doen. Alleen een beheerder kan dit wijzigen.',
  download: 'Bestanden downloaden',
  upload: 'Bestanden uploaden',
  allowed: 'Toegestaan',
  notAllowed: 'Niet toegestaan',
};

export interface AccountSettingsProps {
  user: AccountUser;
  /** The token of this device's session, which marks its row in the session list. */
  currentToken: string;
  /** The portal membership; null on the app host. */
  membership: Membership | null;
  operations: AccountOperations;
}

/** The signed-in person's own account: preferences, e-mail address, devices and permissions. */
export function AccountSettings({ user, currentToken, membership, operations }: AccountSettingsProps) {
  const t = useT(en, nl);
  const sessions = useSessionList(operations);

  return (
    <div className="mx-auto w-full max-w-3xl p-8">
      <h1 className="text-2xl font-semibold tracking-tight">{t.title}</h1>
      <div className="divide-y">
        <NameGroup user={user} operations={operations} />
        <LanguageGroup operations={operations} />
        <ThemeGroup operations={operations} />
        <ViewModeGroup user={user} operations={operations} />
        <EmailGroup
          user={user}
          operations={operations}
          onChanged={(othersSignedOut) => {
            if (othersSignedOut) sessions.keep((session) => session.token === currentToken);
          }}
        />
        <SessionsGroup
          list={sessions.list}
          currentToken={currentToken}
          operations={operations}
          onSignedOut={(token) => sessions.keep((session) => session.token !== token)}
        />
        {membership?.role === 'client' && (
          <section aria-labelledby="account-permissions-title" className="grid gap-3 py-6">
            <div>
              <h2 id="account-permissions-title" className="text-sm font-medium">
                {t.permissions}
              </h2>
              <p className="text-sm text-muted-foreground">{t.permissionsText}</p>
            </div>
            <dl className="grid max-w-md gap-2">
              {(['download', 'upload'] as const).map((permission) => (
                <div key={permission} className="flex items-center justify-between gap-4">
                  <dt className="text-sm">{t[permission]}</dt>
                  <dd>
                    {membership.permissions[permission] ? (
                      <Badge tone="green">{t.allowed}</Badge>
                    ) : (
                      <Badge tone="gray">{t.notAllowed}</Badge>
                    )}
                  </dd>
                </div>
              ))}
            </dl>
          </section>
        )}
      </div>
    </div>
  );
}

import { Suspense } from 'react';
import { Navigate, NavLink, Outlet } from 'react-router';
import { useT } from '@/foundation/base/use-t';
import { isOrganizationStaff, usePortalMembership } from '@/shared/portal-membership';
import { cn } from '@/ui/cn';
import { PageSkeleton } from '@/ui/page-skeleton';

const en = {
  settings: 'Settings',
  organization: 'Organization',
  domain: 'Custom domain',
  branding: 'Branding',
  team: 'Team',
};
const nl = {
  settings: 'Instellingen',
  organization: 'Organisatie',
  domain: 'Eigen domein',
  branding: 'Branding',
  team: 'Team',
};

function Tab({ to, end, children }: { to: string; end?: boolean; children: string }) {
  return (
    <NavLink
      to={to}
      end={end}
      className={({ isActive }) =>
        cn(
          'border-b-2 px-1 pb-2 text-sm font-medium transition-colors',
          isActive
            ? 'border-primary text-foreground'
            : 'border-transparent text-muted-foreground hover:text-foreground',
        )
      }
    >
      {children}
    </NavLink>
  );
}

/** The organisation's settings: a tab bar by role and the chosen tab below it. */
export function OrganizationSettingsLayout() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  if (!isOrganizationStaff(membership)) return <Navigate to="/files" replace />;
  const admin = membership.role === 'admin';
  return (
    <div className="flex flex-col gap-6">
      <h1 className="sr-only">{t.settings}</h1>
      <nav className="flex gap-6 border-b" aria-label={t.settings}>
        {admin && (
          <>
            <Tab to="/organization-settings" end>
              {t.organization}
            </Tab>
            <Tab to="/organization-settings/domain">{t.domain}</Tab>
            <Tab to="/organization-settings/branding">{t.branding}</Tab>
          </>
        )}
        <Tab to="/organization-settings/team">{t.team}</Tab>
      </nav>
      <Suspense fallback={<PageSkeleton />}>
        <Outlet context={membership} />
      </Suspense>
    </div>
  );
}

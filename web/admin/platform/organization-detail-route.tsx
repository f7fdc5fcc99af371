import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { Link, useNavigate, useParams } from 'react-router';
import { apiClient } from '@/api/api-client';
import { ApiRequestError } from '@/api/api-request-error';
import { portalQueries } from '@/api/portal-queries';
import type { AdminOrganization } from '@/api/records/platform';
import { organizationBaseUrl } from '@/foundation/base/base-urls';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { EnglishOnly } from '@/foundation/base/locale-provider';
import { ConfirmNameDialog } from '@/shared/confirm-name-dialog';
import { EmptyState } from '@/shared/empty-state';
import { useServerAction } from '@/shared/use-server-action';
import { Button } from '@/ui/button';
import { FieldError } from '@/ui/field-error';
import { Input } from '@/ui/input';
import { Label } from '@/ui/label';
import { OwnerGroup } from './organization-owner';
import { StorageGroup } from './organization-storage';
import { useImpersonateOrganization } from './use-impersonate-organization';

/** One organisation of the platform: its name and slug, owner, storage, deletion. English only. */
export function OrganizationDetailRoute() {
  return (
    <EnglishOnly>
      <OrganizationDetail />
    </EnglishOnly>
  );
}

function OrganizationDetail() {
  const { organizationId } = useParams();
  const organization = useQuery({
    ...portalQueries('en').organization(organizationId ?? ''),
    enabled: !!organizationId,
  });

  if (organization.error instanceof ApiRequestError && organization.error.code === 'organization_not_found') {
    return (
      <div className="mx-auto w-full max-w-3xl p-8" lang="en">
        <EmptyState
          title="Organization not found"
          text="It may have been renamed, or the link may be out of date."
          action={
            !isDesktop() && (
              <Button asChild variant="outline">
                <Link to="/">Back to organizations</Link>
              </Button>
            )
          }
        />
      </div>
    );
  }
  if (!organization.data) return null;
  return <OrganizationPage key={organization.data.id} organization={organization.data} />;
}

function OrganizationPage({ organization }: { organization: AdminOrganization }) {
  const { handleLogInAsAdmin, isImpersonating } = useImpersonateOrganization(organization);
  return (
    <div className="mx-auto grid w-full max-w-3xl gap-10 p-8" lang="en">
      <div className="flex items-center justify-between gap-4">
        <h1 className="min-w-0 truncate text-2xl font-semibold tracking-tight">{organization.name}</h1>
        <Button variant="secondary" disabled={isImpersonating} onClick={() => void handleLogInAsAdmin()}>
          {isImpersonating ? 'Logging in...' : 'Log in as Admin'}
        </Button>
      </div>
      <OrganizationGroup organization={organization} />
      <OwnerGroup organization={organization} />
      <StorageGroup organization={organization} />
      <DangerZone organization={organization} />
    </div>
  );
}

function portalAddressOf(slug: string): string {
  try {
    return organizationBaseUrl(slug);
  } catch {
    return slug;
  }
}

function OrganizationGroup({ organization }: { organization: AdminOrganization }) {
  const organizationId = organization.id;
  const update = useServerAction('updateOrganization', {
    failure: 'inline',
    success: 'Organization updated',
    locale: 'en',
  });
  const [name, setName] = useState(organization.name);
  const [slug, setSlug] = useState(organization.slug);
  const [error, setError] = useState<string | null>(null);

  return (
    <form
      aria-labelledby="organization-title"
      className="grid gap-3"
      onSubmit={(event) => {
        event.preventDefault();
        setError(null);
        void update
          .run(() => apiClient.updateOrganization(organizationId, { name, slug }), { organizationId })
          .then((outcome) => {
            if (outcome && !outcome.ok) setError(outcome.message);
          });
      }}
    >
      <h2 id="organization-title" className="text-lg font-semibold">
        Organization
      </h2>
      <div className="grid gap-2">
        <Label htmlFor="organization-name">Name</Label>
        <Input
          id="organization-name"
          required
          autoComplete="off"
          value={name}
          onChange={(event) => setName(event.target.value)}
        />
      </div>
      <div className="grid gap-2">
        <Label htmlFor="organization-slug">Slug</Label>
        <Input
          id="organization-slug"
          required
          autoComplete="off"
          placeholder="e.g. acme"
          value={slug}
          onChange={(event) => setSlug(event.target.value)}
        />
      </div>
      {slug !== organization.slug && (
        <p role="status" className="text-sm text-amber-700 dark:text-amber-400">
          Changing the slug will break any bookmarked links to <strong>{portalAddressOf(organization.slug)}</strong> and
          previously sent invite emails.
        </p>
      )}
      <FieldError>{error}</FieldError>
      <Button type="submit" className="justify-self-start" disabled={update.sending}>
        {update.sending ? 'Saving...' : 'Save'}
      </Button>
    </form>
  );
}

function DangerZone({ organization }: { organization: AdminOrganization }) {
  const navigate = useNavigate();
  const [asking, setAsking] = useState(false);
  const remove = useServerAction('deleteOrganization', {
    failure: 'toast',
    success: 'Organization deleted',
    locale: 'en',
  });

  return (
    <section aria-labelledby="danger-title" className="grid gap-3">
      <h2 id="danger-title" className="text-lg font-semibold">
        Danger zone
      </h2>
      <Button variant="destructive" className="justify-self-start" onClick={() => setAsking(true)}>
        Delete organization
      </Button>
      <ConfirmNameDialog
        open={asking}
        onOpenChange={setAsking}
        name={organization.name}
        title={`Delete ${organization.name}?`}
        textBefore="This permanently deletes "
        textAfter=", all of its Clients, and every file inside them. This cannot be undone."
        fieldLabel="Type the organization's name to confirm"
        cancelLabel="Cancel"
        confirmLabel="Delete organization"
        sending={remove.sending}
        onConfirm={() => {
          void remove
            .run(() => apiClient.deleteOrganization(organization.id))
            .then((outcome) => {
              if (!outcome?.ok) return;
              setAsking(false);
              void navigate('/');
            });
        }}
      />
    </section>
  );
}

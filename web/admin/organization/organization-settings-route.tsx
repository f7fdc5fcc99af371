import { useQuery } from '@tanstack/react-query';
import { useState, type FormEvent } from 'react';
import { Navigate } from 'react-router';
import { toast } from 'sonner';
import { apiClient } from '@/api/api-client';
import { portalQueries } from '@/api/portal-queries';
import type { Organization } from '@/api/records/organization';
import { errorMessageOf } from '@/api/run-server-call';
import { openRenamedPortal } from '@/api/session-state';
import { organizationBaseUrl } from '@/foundation/base/base-urls';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { reportError } from '@/foundation/base/error-reporting';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { ConfirmDialog } from '@/shared/confirm-dialog';
import { usePortalMembership } from '@/shared/portal-membership';
import { SettingsGroup } from '@/shared/settings-group';
import { StorageUsageBar } from '@/shared/storage-usage-bar';
import { useServerAction } from '@/shared/use-server-action';
import { Button } from '@/ui/button';
import { FieldError } from '@/ui/field-error';
import { Input } from '@/ui/input';
import { Label } from '@/ui/label';

const en = {
  organization: 'Organization',
  name: 'Name',
  slug: 'Slug',
  slugPlaceholder: 'e.g. acme',
  save: 'Save',
  saving: 'Saving...',
  updated: 'Organization updated',
  slugQuestion: "Change the organization's slug?",
  slugWarningStart: 'Changing the slug will break any bookmarked links to ',
  slugWarningEnd: ' and previously sent invite emails.',
  cancel: 'Cancel',
  changeSlug: 'Change slug',
  storage: 'Storage',
  requestStorage: 'Request more storage',
  requestSent: 'Request sent',
};
const nl: typeof en = {
  organization: 'Organisatie',
  name: 'Naam',
  slug: 'Slug',
  slugPlaceholder: 'bijv. acme',
  save: 'Opslaan',
  saving: 'Opslaan...',
  updated: 'Organisatie bijgewerkt',
  slugQuestion: 'De slug van de organisatie wijzigen?',
  slugWarningStart: 'Door het wijzigen van de slug werken gebookmarkte links naar ',
  slugWarningEnd: ' en eerder verstuurde uitnodigingen niet meer.',
  cancel: 'Annuleren',
  changeSlug: 'Slug wijzigen',
  storage: 'Opslag',
  requestStorage: 'Meer opslag aanvragen',
  requestSent: 'Aanvraag verstuurd',
};

type Texts = typeof en;

/** The portal address of a slug, or the slug itself should it ever not form one. */
function portalAddressOf(slug: string): string {
  try {
    return organizationBaseUrl(slug);
  } catch {
    return slug;
  }
}

/** The organisation's name and slug, and its storage; for admins only. */
export function OrganizationSettingsRoute() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  const { locale } = useLocale();
  const organization = useQuery({ ...portalQueries(locale).myOrganization(), enabled: membership.role === 'admin' });
  if (membership.role !== 'admin') return <Navigate to="/organization-settings/team" replace />;
  if (!organization.data) return null;
  return (
    <div className="grid gap-6">
      <OrganizationForm key={organization.data.id} organization={organization.data} t={t} />
      <StorageGroup key={`storage-${organization.data.id}`} organization={organization.data} t={t} />
    </div>
  );
}

function OrganizationForm({ organization, t }: { organization: Organization; t: Texts }) {
  const { locale } = useLocale();
  const [name, setName] = useState(organization.name);
  const [slug, setSlug] = useState(organization.slug);
  const [error, setError] = useState<string | null>(null);
  const [asking, setAsking] = useState(false);
  const save = useServerAction('saveOrganization', { failure: 'inline' });

  const runSave = async () => {
    setError(null);
    const slugChanged = slug !== organization.slug;
    const outcome = await save.run(() => apiClient.updateMyOrganization({ name, slug }), { slugChanged });
    if (!outcome) return;
    if (!outcome.ok) {
      setError(outcome.message);
      return;
    }
    if (!slugChanged) {
      toast.success(t.updated);
      return;
    }
    try {
      await openRenamedPortal(slug, '/organization-settings', isDesktop());
    } catch (failure) {
      reportError(failure);
      setError(errorMessageOf({ code: 'internal_error' }, locale));
    }
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (slug !== organization.slug) setAsking(true);
    else void runSave();
  };

  return (
    <SettingsGroup title={t.organization}>
      <form className="grid gap-4" onSubmit={submit}>
        <div className="grid gap-2">
          <Label htmlFor="organization-name">{t.name}</Label>
          <Input id="organization-name" required value={name} onChange={(event) => setName(event.target.value)} />
        </div>
        <div className="grid gap-2">
          <Label htmlFor="organization-slug">{t.slug}</Label>
          <Input
            id="organization-slug"
            required
            placeholder={t.slugPlaceholder}
            value={slug}
            aria-invalid={error !== null || undefined}
            onChange={(event) => setSlug(event.target.value)}
          />
        </div>
        <div className="grid justify-items-start gap-2">
          <Button type="submit" disabled={save.sending}>
            {save.sending ? t.saving : t.save}
          </Button>
          <FieldError>{error}</FieldError>
        </div>
      </form>
      <ConfirmDialog
        open={asking}
        onOpenChange={setAsking}
        title={t.slugQuestion}
        cancelLabel={t.cancel}
        confirmLabel={t.changeSlug}
        onConfirm={() => {
          setAsking(false);
          void runSave();
        }}
      >
        {t.slugWarningStart}
        <strong className="font-semibold text-foreground">{portalAddressOf(organization.slug)}</strong>
        {t.slugWarningEnd}
      </ConfirmDialog>
    </SettingsGroup>
  );
}

function StorageGroup({ organization, t }: { organization: Organization; t: Texts }) {
  const { locale } = useLocale();
  const [pending, setPending] = useState(organization.hasPendingStorageIncreaseRequest);
  const request = useServerAction('requestMoreStorage', { failure: 'toast' });

  const ask = async () => {
    const outcome = await request.run(() => apiClient.requestStorageIncrease());
    if (outcome?.ok) setPending(true);
  };

  return (
    <SettingsGroup title={t.storage}>
      <StorageUsageBar
        usedBytes={organization.storageUsageBytes}
        limitBytes={organization.storageLimitBytes}
        locale={locale}
      />
      <div>
        <Button variant="secondary" disabled={pending || request.sending} onClick={() => void ask()}>
          {pending ? t.requestSent : t.requestStorage}
        </Button>
      </div>
    </SettingsGroup>
  );
}

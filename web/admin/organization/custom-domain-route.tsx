import { useQuery } from '@tanstack/react-query';
import { CopyIcon } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { Navigate } from 'react-router';
import { toast } from 'sonner';
import { apiClient } from '@/api/api-client';
import { portalQueries } from '@/api/portal-queries';
import type { CustomDomain } from '@/api/records/organization';
import { buildConfig } from '@/foundation/base/build-config';
import { formatMessage } from '@/foundation/base/format-message';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { ConfirmDialog } from '@/shared/confirm-dialog';
import { usePortalMembership } from '@/shared/portal-membership';
import { useServerAction } from '@/shared/use-server-action';
import { Badge } from '@/ui/badge';
import { Button } from '@/ui/button';
import { Card, CardContent, CardHeader } from '@/ui/card';
import { Input } from '@/ui/input';
import { Label } from '@/ui/label';
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@/ui/table';

const EXAMPLE_HOST = 'portal.yourstudio.com';

const en = {
  loading: 'Loading...',
  loadFailed: "We couldn't load your domain settings.",
  tryAgain: 'Try again',
  title: 'Custom domain',
  descriptionStart: 'Connect a domain you own, like ',
  descriptionEnd: ', so clients see your own brand instead of your Vellumdesk address.',
  domain: 'Domain',
  add: 'Add domain',
  adding: 'Adding...',
  pending: 'Pending verification',
  verified: 'Verified',
  unlink: 'Unlink',
  records: 'DNS records',
  recordsHelp:
    'Add both records with {hostname}\'s DNS provider — the company where you manage this domain, such as GoDaddy, Cloudflare, or Namecheap. In their dashboard, find the DNS settings for {hostname} (sometimes called a "zone") and add these two records there.',
  type: 'Type',
  name: 'Name',
  value: 'Value',
  copy: 'Copy {value}',
  copied: 'Copied',
  copyFailed: "Couldn't copy",
  recheck: 'Re-check verification',
  checking: 'Checking...',
  domainVerified: 'Domain verified',
  unlinkQuestion: 'Unlink custom domain?',
  unlinkVerified: "Visitors at {hostname} will no longer reach this organization's portal.",
  unlinkPending: "{hostname} is still pending verification and isn't serving traffic yet.",
  reconnect: ' You can reconnect this or a different domain later.',
  cancel: 'Cancel',
  unlinked: 'Domain unlinked',
};
const nl: typeof en = {
  loading: 'Laden...',
  loadFailed: 'We konden je domeininstellingen niet laden.',
  tryAgain: 'Opnieuw proberen',
  title: 'Eigen domein',
  descriptionStart: 'Verbind een eigen domein, zoals ',
  descriptionEnd: ', zodat klanten je eigen merk zien in plaats van je Vellumdesk-adres.',
  domain: 'Domein',
  add: 'Domein toevoegen',
  adding: 'Toevoegen...',
  pending: 'Verificatie in afwachting',
  verified: 'Geverifieerd',
  unlink: 'Ontkoppelen',
  records: 'DNS-records',
  recordsHelp:
    'Voeg beide records toe bij de DNS-provider van {hostname} — het bedrijf waar je dit domein beheert, zoals GoDaddy, Cloudflare of Namecheap. Zoek in hun dashboard naar de DNS-instellingen voor {hostname} (soms een "zone" genoemd) en voeg daar deze twee records toe.',
  type: 'Type',
  name: 'Naam',
  value: 'Waarde',
  copy: '{value} kopiëren',
  copied: 'Gekopieerd',
  copyFailed: 'Kopiëren mislukt',
  recheck: 'Verificatie opnieuw controleren',
  checking: 'Controleren...',
  domainVerified: 'Domein geverifieerd',
  unlinkQuestion: 'Domein ontkoppelen?',
  unlinkVerified: 'Bezoekers op {hostname} bereiken dit portaal niet meer.',
  unlinkPending: '{hostname} wacht nog op verificatie en verwerkt nog geen verkeer.',
  reconnect: ' Je kunt dit of een ander domein later opnieuw verbinden.',
  cancel: 'Annuleren',
  unlinked: 'Domein ontkoppeld',
};

type Texts = typeof en;

/** The host name a CNAME record points at: the organisation's portal host, without a port. */
export function portalHostOf(slug: string, portalDomain: string = buildConfig.portalDomain): string {
  return `${slug}.${portalDomain.replace(/:\d+$/, '')}`;
}

/** The organisation's own domain: none, pending with its DNS records, or verified; for admins only. */
export function CustomDomainRoute() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  const { locale } = useLocale();
  const admin = membership.role === 'admin';
  const queries = portalQueries(locale);
  const domain = useQuery({ ...queries.customDomain(), enabled: admin });
  const organization = useQuery({ ...queries.myOrganization(), enabled: admin });
  if (!admin) return <Navigate to="/organization-settings/team" replace />;
  // A read that failed without data to show, and is not being tried again.
  const failed = [domain, organization].filter((read) => read.data === undefined && read.isError && !read.isFetching);

  return (
    <div className="grid max-w-3xl gap-6">
      <div className="grid gap-1">
        <h2 className="text-lg font-semibold">{t.title}</h2>
        <p className="text-sm text-muted-foreground">
          {t.descriptionStart}
          <span className="font-mono">{EXAMPLE_HOST}</span>
          {t.descriptionEnd}
        </p>
      </div>
      {failed.length > 0 ? (
        <LoadFailed onRetry={() => failed.forEach((read) => void read.refetch())} t={t} />
      ) : domain.data === undefined || organization.data === undefined ? (
        <p className="text-sm text-muted-foreground">{t.loading}</p>
      ) : domain.data === null ? (
        <AddDomainForm t={t} />
      ) : (
        <DomainCard domain={domain.data} portalHost={portalHostOf(organization.data.slug)} t={t} />
      )}
    </div>
  );
}

function LoadFailed({ onRetry, t }: { onRetry: () => void; t: Texts }) {
  return (
    <div role="alert" className="grid justify-items-start gap-2">
      <p className="text-sm text-muted-foreground">{t.loadFailed}</p>
      <Button variant="outline" onClick={onRetry}>
        {t.tryAgain}
      </Button>
    </div>
  );
}

function AddDomainForm({ t }: { t: Texts }) {
  const [hostname, setHostname] = useState('');
  const add = useServerAction('addCustomDomain', { failure: 'toast' });
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const outcome = await add.run(() => apiClient.addCustomDomain(hostname));
    if (outcome?.ok) setHostname('');
  };
  return (
    <form className="grid max-w-md gap-2" onSubmit={(event) => void submit(event)}>
      <Label htmlFor="custom-domain">{t.domain}</Label>
      <div className="flex gap-2">
        <Input
          id="custom-domain"
          required
          placeholder={EXAMPLE_HOST}
          value={hostname}
          onChange={(event) => setHostname(event.target.value)}
        />
        <Button type="submit" disabled={add.sending}>
          {add.sending ? t.adding : t.add}
        </Button>
      </div>
    </form>
  );
}

function DomainCard({ domain, portalHost, t }: { domain: CustomDomain; portalHost: string; t: Texts }) {
  const pending = domain.verificationStatus === 'pending';
  const [asking, setAsking] = useState(false);
  const recheck = useServerAction('recheckCustomDomain', { failure: 'toast', success: t.domainVerified });
  const unlink = useServerAction('removeCustomDomain', { failure: 'toast', success: t.unlinked });

  const confirmUnlink = async () => {
    await unlink.run(() => apiClient.removeCustomDomain());
    setAsking(false);
  };

  return (
    <Card data-testid="custom-domain-card">
      <CardHeader className="flex-row items-center gap-3">
        <span className="min-w-0 flex-1 truncate font-mono font-medium">{domain.hostname}</span>
        <Badge tone={pending ? 'amber' : 'green'}>{pending ? t.pending : t.verified}</Badge>
        <Button variant="outline" onClick={() => setAsking(true)}>
          {t.unlink}
        </Button>
      </CardHeader>
      {pending && (
        <CardContent className="grid gap-4">
          <div className="grid gap-1">
            <h3 className="text-sm font-medium">{t.records}</h3>
            <p className="text-sm text-muted-foreground">
              {formatMessage(t.recordsHelp, { hostname: domain.hostname })}
            </p>
          </div>
          <Table>
            <TableHeader>
              <TableRow>
                <TableHead>{t.type}</TableHead>
                <TableHead>{t.name}</TableHead>
                <TableHead>{t.value}</TableHead>
              </TableRow>
            </TableHeader>
            <TableBody>
              <RecordRow type="CNAME" name={domain.recordName} value={portalHost} t={t} />
              <RecordRow type="TXT" name={domain.verificationRecordName} value={domain.verificationToken} t={t} />
            </TableBody>
          </Table>
          <div>
            <Button disabled={recheck.sending} onClick={() => void recheck.run(() => apiClient.recheckCustomDomain())}>
              {recheck.sending ? t.checking : t.recheck}
            </Button>
          </div>
        </CardContent>
      )}
      <ConfirmDialog
        open={asking}
        onOpenChange={setAsking}
        title={t.unlinkQuestion}
        cancelLabel={t.cancel}
        confirmLabel={t.unlink}
        busy={unlink.sending}
        destructive
        onConfirm={() => void confirmUnlink()}
      >
        {formatMessage(pending ? t.unlinkPending : t.unlinkVerified, { hostname: domain.hostname })}
        {t.reconnect}
      </ConfirmDialog>
    </Card>
  );
}

function RecordRow({ type, name, value, t }: { type: string; name: string; value: string; t: Texts }) {
  return (
    <TableRow>
      <TableCell className="font-mono">{type}</TableCell>
      <TableCell>
        <CopyableText text={name} t={t} />
      </TableCell>
      <TableCell>
        <CopyableText text={value} t={t} />
      </TableCell>
    </TableRow>
  );
}

function CopyableText({ text, t }: { text: string; t: Texts }) {
  const copy = async () => {
    try {
      await navigator.clipboard.writeText(text);
      toast.success(t.copied);
    } catch {
      toast.error(t.copyFailed);
    }
  };
  return (
    <span className="flex items-center gap-1">
      <span className="font-mono text-sm break-all">{text}</span>
      <Button
        variant="ghost"
        size="icon"
        className="size-7"
        aria-label={formatMessage(t.copy, { value: text })}
        onClick={() => void copy()}
      >
        <CopyIcon aria-hidden="true" />
      </Button>
    </span>
  );
}

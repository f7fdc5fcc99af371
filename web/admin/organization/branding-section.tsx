import { useQuery } from '@tanstack/react-query';
import { ImageIcon, Loader2Icon, TrashIcon } from 'lucide-react';
import { useId, useRef, useState, type DragEvent } from 'react';
import { Navigate } from 'react-router';
import { toast } from 'sonner';
import { apiClient } from '@/api/api-client';
import { isApiErrorBody, type ApiResult } from '@/api/api-error';
import { NetworkError } from '@/api/network-error';
import { portalQueries } from '@/api/portal-queries';
import type { Branding } from '@/api/records/organization';
import { errorMessageOf } from '@/api/run-server-call';
import { formatMessage } from '@/foundation/base/format-message';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { contrastRatio, DEFAULT_BRAND_COLOR, MIN_TEXT_CONTRAST, normalizeHexColor } from '@/shared/brand-colors';
import { ConfirmDialog } from '@/shared/confirm-dialog';
import { usePortalMembership } from '@/shared/portal-membership';
import { SettingsGroup } from '@/shared/settings-group';
import { useServerAction } from '@/shared/use-server-action';
import { Button } from '@/ui/button';
import { cn } from '@/ui/cn';
import { FieldError } from '@/ui/field-error';
import { Input } from '@/ui/input';
import { Label } from '@/ui/label';

/** The largest logo the server takes, in bytes. */
export const MAX_LOGO_BYTES = 100_000;

const en = {
  branding: 'Branding',
  brandColor: 'Brand color',
  brandColorHelp: 'Used for buttons, links, and focus outlines across the portal.',
  pick: 'Pick {label}',
  invalidColor: 'Enter a valid hex color, like 3D00A6.',
  lowContrast: 'This color may be hard to see against light backgrounds.',
  saveColor: 'Save color',
  saving: 'Saving...',
  colorSaved: 'Branding updated',
  logo: 'Logo',
  uploading: 'Uploading…',
  currentLogo: 'Current logo',
  replace: 'Replace',
  delete: 'Delete {label}',
  logoWord: 'logo',
  dropHere: 'Click to upload or drag and drop',
  logoUpdated: 'Logo updated',
  removeQuestion: 'Remove the logo?',
  removeText: "The portal will fall back to Vellumdesk's default mark until a new one is uploaded.",
  cancel: 'Cancel',
  remove: 'Remove',
  logoRemoved: 'Logo removed',
};
const nl: typeof en = {
  branding: 'Branding',
  brandColor: 'Merkkleur',
  brandColorHelp: 'Gebruikt voor knoppen, links en focusranden in het hele portaal.',
  pick: '{label} kiezen',
  invalidColor: 'Vul een geldige hexkleur in, zoals 3D00A6.',
  lowContrast: 'Deze kleur is mogelijk lastig te zien tegen een lichte achtergrond.',
  saveColor: 'Kleur opslaan',
  saving: 'Opslaan...',
  colorSaved: 'Branding bijgewerkt',
  logo: 'Logo',
  uploading: 'Uploaden…',
  currentLogo: 'Huidig logo',
  replace: 'Vervangen',
  delete: '{label} verwijderen',
  logoWord: 'logo',
  dropHere: 'Klik om te uploaden of sleep bestanden hierheen',
  logoUpdated: 'Logo bijgewerkt',
  removeQuestion: 'Logo verwijderen?',
  removeText: 'Het portaal valt terug op het Vellumdesk-logo totdat er een nieuw logo wordt geüpload.',
  cancel: 'Annuleren',
  remove: 'Verwijderen',
  logoRemoved: 'Logo verwijderd',
};

type Texts = typeof en;

/** The portal's brand colour and logo; for admins only. */
export function BrandingSection() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  const { locale } = useLocale();
  const branding = useQuery({ ...portalQueries(locale).organizationBranding(), enabled: membership.role === 'admin' });
  if (membership.role !== 'admin') return <Navigate to="/organization-settings/team" replace />;
  if (branding.data === undefined) return null;
  return (
    <div className="grid gap-6">
      <ColorForm stored={branding.data?.primaryColor ?? null} t={t} />
      <LogoGroup branding={branding.data} t={t} />
    </div>
  );
}

function ColorForm({ stored, t }: { stored: string | null; t: Texts }) {
  const fieldId = useId();
  const [text, setText] = useState(stored ?? DEFAULT_BRAND_COLOR);
  const [swatch, setSwatch] = useState(normalizeHexColor(stored ?? '') ?? DEFAULT_BRAND_COLOR);
  const [left, setLeft] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const save = useServerAction('saveBranding', { failure: 'inline', success: t.colorSaved });

  const color = normalizeHexColor(text);
  const invalid = left && color === null;
  const lowContrast = !invalid && color !== null && contrastRatio(color, '#ffffff') < MIN_TEXT_CONTRAST;

  const change = (next: string) => {
    setText(next);
    const valid = normalizeHexColor(next);
    if (valid) setSwatch(valid);
  };

  const submit = async () => {
    if (!color) return;
    setError(null);
    const outcome = await save.run(() => apiClient.updateOrganizationBranding({ primaryColor: color }));
    if (outcome && !outcome.ok) setError(outcome.message);
  };

  return (
    <SettingsGroup title={t.branding}>
      <form
        className="grid gap-4"
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
      >
        <div className="grid gap-2">
          <Label htmlFor={fieldId}>{t.brandColor}</Label>
          <p className="text-sm text-muted-foreground">{t.brandColorHelp}</p>
          <div className="flex items-center gap-2">
            <button
              type="button"
              aria-label={formatMessage(t.pick, { label: t.brandColor.toLowerCase() })}
              className="size-9 shrink-0 rounded-md border outline-none focus-visible:ring-2 focus-visible:ring-ring"
              style={{ backgroundColor: swatch }}
              data-testid="brand-color-swatch"
              onClick={() => picker.current?.click()}
            />
            <input
              ref={picker}
              type="color"
              tabIndex={-1}
              aria-hidden="true"
              className="sr-only"
              value={swatch.toLowerCase()}
              onChange={(event) => change(event.target.value)}
            />
            <Input
              id={fieldId}
              className="max-w-40 font-mono"
              placeholder="3D00A6"
              value={text}
              aria-invalid={invalid || undefined}
              onChange={(event) => change(event.target.value)}
              onBlur={() => setLeft(true)}
            />
          </div>
          {invalid && <FieldError announce={false}>{t.invalidColor}</FieldError>}
          {lowContrast && <p className="text-sm text-amber-700 dark:text-amber-400">{t.lowContrast}</p>}
        </div>
        <div className="grid justify-items-start gap-2">
          <Button type="submit" disabled={color === null || save.sending}>
            {save.sending ? t.saving : t.saveColor}
          </Button>
          <FieldError>{error}</FieldError>
        </div>
      </form>
    </SettingsGroup>
  );
}

/**
 * Sends a logo the way the server asks: a ticket, the raw bytes to the storage address, a
 * confirmation. A storage answer other than success counts as the internal error.
 */
async function uploadLogo(file: File): Promise<ApiResult<unknown>> {
  const contentType = file.type;
  const ticket = await apiClient.requestBrandingUploadUrl({ contentType, fileName: file.name });
  if (isApiErrorBody(ticket)) return ticket;
  let sent: Response;
  try {
    sent = await fetch(ticket.uploadUrl, { method: ticket.method, headers: ticket.headers, body: file });
  } catch (error) {
    throw new NetworkError(error);
  }
  if (!sent.ok) return { error: { code: 'internal_error' } };
  return apiClient.confirmBrandingUpload({ contentType, fileName: file.name, storageKey: ticket.storageKey });
}

function LogoGroup({ branding, t }: { branding: Branding | null; t: Texts }) {
  const { locale } = useLocale();
  const chooser = useRef<HTMLInputElement>(null);
  const [dragging, setDragging] = useState(false);
  const [asking, setAsking] = useState(false);
  const upload = useServerAction('uploadLogo', { failure: 'toast', success: t.logoUpdated });
  const remove = useServerAction('removeLogo', { failure: 'toast', success: t.logoRemoved });

  const send = async (file: File | undefined) => {
    if (!file) return;
    if (file.size > MAX_LOGO_BYTES) {
      toast.error(errorMessageOf({ code: 'logo_too_large' }, locale));
      return;
    }
    await upload.run(() => uploadLogo(file));
  };

  const drop = (event: DragEvent) => {
    event.preventDefault();
    setDragging(false);
    void send(event.dataTransfer.files[0]);
  };

  const confirmRemoval = async () => {
    await remove.run(() => apiClient.deleteBrandingAsset());
    setAsking(false);
  };

  const logoUrl = branding?.logoUrl;
  return (
    <SettingsGroup title={t.logo}>
      <input
        ref={chooser}
        type="file"
        accept=".svg"
        className="hidden"
        data-testid="logo-file-input"
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = '';
          void send(file);
        }}
      />
      {upload.sending ? (
        <div className="flex h-32 items-center justify-center gap-2 rounded-lg border-2 border-dashed text-sm text-muted-foreground">
          <Loader2Icon aria-hidden="true" className="size-4 animate-spin" />
          {t.uploading}
        </div>
      ) : logoUrl ? (
        <div className="flex items-center gap-4">
          <div className="flex size-16 items-center justify-center rounded-md border bg-white p-2">
            <img src={logoUrl} alt={branding?.logoFileName || t.currentLogo} className="max-h-full max-w-full" />
          </div>
          <span className="min-w-0 flex-1 truncate text-sm">{branding?.logoFileName}</span>
          <Button variant="outline" onClick={() => chooser.current?.click()}>
            {t.replace}
          </Button>
          <Button
            variant="ghost"
            size="icon"
            aria-label={formatMessage(t.delete, { label: t.logoWord })}
            onClick={() => setAsking(true)}
          >
            <TrashIcon aria-hidden="true" />
          </Button>
        </div>
      ) : (
        <button
          type="button"
          className={cn(
            'flex h-32 flex-col items-center justify-center gap-1 rounded-lg border-2 border-dashed text-sm text-muted-foreground transition-colors outline-none hover:bg-accent/50 focus-visible:ring-2 focus-visible:ring-ring',
            dragging && 'border-primary bg-accent',
          )}
          onClick={() => chooser.current?.click()}
          onDragOver={(event) => {
            event.preventDefault();
            setDragging(true);
          }}
          onDragLeave={() => setDragging(false)}
          onDrop={drop}
        >
          <ImageIcon aria-hidden="true" className="size-5" />
          <span>{t.dropHere}</span>
          <span className="text-xs">svg</span>
        </button>
      )}
      <ConfirmDialog
        open={asking}
        onOpenChange={setAsking}
        title={t.removeQuestion}
        cancelLabel={t.cancel}
        confirmLabel={t.remove}
        busy={remove.sending}
        destructive
        onConfirm={() => void confirmRemoval()}
      >
        {t.removeText}
      </ConfirmDialog>
    </SettingsGroup>
  );
}

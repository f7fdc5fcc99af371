import { PlusIcon } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { apiClient } from '@/api/api-client';
import type { Invitation, MemberPermissions } from '@/api/records/membership';
import { useT } from '@/foundation/base/use-t';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';
import { FieldError } from '@/ui/field-error';
import { Input } from '@/ui/input';
import { tierPermissions, type AccessTier } from './access-tiers';
import { PermissionCheckboxes } from './permission-checkboxes';
import { TierSelector } from './tier-selector';
import { useServerAction } from './use-server-action';

const en = {
  trigger: 'Add team member',
  title: 'Invite to team',
  name: 'Name',
  clientEmail: 'Client email',
  email: 'Email',
  permissions: 'Permissions',
  invite: 'Invite',
  inviting: 'Inviting...',
  sent: 'Invitation sent',
};
const nl = {
  trigger: 'Teamlid toevoegen',
  title: 'Uitnodigen voor team',
  name: 'Naam',
  clientEmail: 'E-mailadres klant',
  email: 'E-mailadres',
  permissions: 'Rechten',
  invite: 'Uitnodigen',
  inviting: 'Uitnodigen...',
  sent: 'Uitnodiging verstuurd',
};

const CLIENT_USER_START: MemberPermissions = { comment: true, download: false, upload: false };

/** Who is invited: a client's user (single permissions) or a team member (by access level). */
export type InvitationTarget = { role: 'client'; clientId: string } | { role: 'member' };

export function InvitationDialog({ target }: { target: InvitationTarget }) {
  const t = useT(en, nl);
  const inviteClientUser = useServerAction('inviteClientUser', { failure: 'inline', success: t.sent });
  const inviteOrganizationMember = useServerAction('inviteOrganizationMember', { failure: 'inline', success: t.sent });
  const sending = inviteClientUser.sending || inviteOrganizationMember.sending;
  const [open, setOpen] = useState(false);
  const [name, setName] = useState('');
  const [email, setEmail] = useState('');
  const [boxes, setBoxes] = useState<MemberPermissions>(CLIENT_USER_START);
  const [tier, setTier] = useState<AccessTier>('viewer');
  const [error, setError] = useState<string | null>(null);

  const reset = () => {
    setName('');
    setEmail('');
    setBoxes(CLIENT_USER_START);
    setTier('viewer');
    setError(null);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const invitation: Invitation =
      target.role === 'client'
        ? { role: 'client', clientId: target.clientId, email, name, permissions: boxes }
        : { role: 'member', email, name, permissions: tierPermissions(tier) };
    const outcome =
      target.role === 'client'
        ? await inviteClientUser.run(() => apiClient.inviteMember(invitation), { clientId: target.clientId })
        : await inviteOrganizationMember.run(() => apiClient.inviteMember(invitation));
    if (!outcome) return;
    if (!outcome.ok) {
      setError(outcome.message);
      return;
    }
    reset();
    setOpen(false);
  };

  return (
    <>
      <Button variant="outline" onClick={() => setOpen(true)}>
        <PlusIcon aria-hidden="true" />
        {t.trigger}
      </Button>
      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent>
          <form className="grid gap-4" onSubmit={(event) => void submit(event)}>
            <DialogHeader>
              <DialogTitle>{t.title}</DialogTitle>
            </DialogHeader>
            <Input
              aria-label={t.name}
              placeholder={t.name}
              required
              value={name}
              onChange={(event) => setName(event.target.value)}
            />
            <Input
              aria-label={target.role === 'client' ? t.clientEmail : t.email}
              placeholder={target.role === 'client' ? t.clientEmail : t.email}
              type="email"
              required
              value={email}
              onChange={(event) => setEmail(event.target.value)}
            />
            {target.role === 'client' ? (
              <fieldset className="grid gap-2">
                <legend className="mb-2 text-sm font-medium">{t.permissions}</legend>
                <PermissionCheckboxes value={boxes} onChange={setBoxes} />
              </fieldset>
            ) : (
              <TierSelector value={tier} onChange={setTier} />
            )}
            <FieldError>{error}</FieldError>
            <DialogFooter>
              <Button type="submit" disabled={sending}>
                {sending ? t.inviting : t.invite}
              </Button>
            </DialogFooter>
          </form>
        </DialogContent>
      </Dialog>
    </>
  );
}

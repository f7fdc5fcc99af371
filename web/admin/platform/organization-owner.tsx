import { useState } from 'react';
import { apiClient } from '@/api/api-client';
import type { AdminOrganization } from '@/api/records/platform';
import { useServerAction } from '@/shared/use-server-action';
import { Badge } from '@/ui/badge';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';
import { FieldError } from '@/ui/field-error';
import { Input } from '@/ui/input';
import { Label } from '@/ui/label';
import { ownerStateOf } from './owner-invite-state';

/** The owner's address and invitation state, with sending the invitation and changing the owner. */
export function OwnerGroup({ organization }: { organization: AdminOrganization }) {
  const organizationId = organization.id;
  const { label, action } = ownerStateOf(organization.ownerInviteStatus);
  const invite = useServerAction('sendAdminInvitation', { failure: 'toast', success: 'Invitation sent', locale: 'en' });
  const [changing, setChanging] = useState(false);

  return (
    <section aria-labelledby="owner-title" className="grid gap-3">
      <h2 id="owner-title" className="text-lg font-semibold">
        Owner
      </h2>
      <div className="flex items-center gap-2">
        <span>{organization.ownerEmail ?? '—'}</span>
        <Badge tone="gray">{label}</Badge>
      </div>
      <div className="flex gap-2">
        {action && (
          <Button
            variant="outline"
            disabled={invite.sending}
            onClick={() => void invite.run(() => apiClient.sendAdminInvitation(organizationId), { organizationId })}
          >
            {invite.sending ? 'Sending...' : action}
          </Button>
        )}
        <Button variant="outline" onClick={() => setChanging(true)}>
          Change owner
        </Button>
      </div>
      <ChangeOwnerDialog organization={organization} open={changing} onOpenChange={setChanging} />
    </section>
  );
}

function ChangeOwnerDialog({
  organization,
  open,
  onOpenChange,
}: {
  organization: AdminOrganization;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const organizationId = organization.id;
  const change = useServerAction('changeOrganizationOwner', {
    failure: 'inline',
    success: 'Owner invitation sent',
    locale: 'en',
  });
  const [email, setEmail] = useState('');
  const [name, setName] = useState('');
  const [error, setError] = useState<string | null>(null);

  const changeOpen = (next: boolean) => {
    if (!next) {
      setEmail('');
      setName('');
      setError(null);
    }
    onOpenChange(next);
  };

  return (
    <Dialog open={open} onOpenChange={changeOpen}>
      <DialogContent lang="en">
        <form
          className="grid gap-4"
          onSubmit={(event) => {
            event.preventDefault();
            void change
              .run(() => apiClient.changeOrganizationOwner(organizationId, { email, name }), { organizationId })
              .then((outcome) => {
                if (!outcome) return;
                if (outcome.ok) changeOpen(false);
                else setError(outcome.message);
              });
          }}
        >
          <DialogHeader>
            <DialogTitle>Change owner</DialogTitle>
            <DialogDescription>
              Invites a new owner by email and removes {organization.ownerEmail ?? 'the current'}&apos;s access to{' '}
              {organization.name}.
            </DialogDescription>
          </DialogHeader>
          <div className="grid gap-2">
            <Label htmlFor="new-owner-email">New owner&apos;s email</Label>
            <Input
              id="new-owner-email"
              type="email"
              required
              autoComplete="off"
              value={email}
              onChange={(event) => setEmail(event.target.value)}
            />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="new-owner-name">Name (optional)</Label>
            <Input
              id="new-owner-name"
              autoComplete="off"
              value={name}
              onChange={(event) => setName(event.target.value)}
            />
          </div>
          <FieldError>{error}</FieldError>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => changeOpen(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={change.sending}>
              {change.sending ? 'Sending...' : 'Send invitation'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}

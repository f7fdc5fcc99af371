import { useState } from 'react';
import { apiClient } from '@/api/api-client';
import type { Member } from '@/api/records/membership';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { Badge } from '@/ui/badge';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';
import { DropdownMenuItem } from '@/ui/dropdown-menu';
import { TableCell, TableRow } from '@/ui/table';
import { ActionsMenu } from './actions-menu-button';
import { EditPermissionsDialog } from './edit-permissions-dialog';
import { usePermissionSummary } from './permission-checkboxes';
import { useServerAction } from './use-server-action';
import { UserAvatar } from './user-avatar';

const en = {
  pending: 'Invite pending',
  active: 'Active',
  resend: 'Resend invite',
  edit: 'Edit permissions',
  cancelInvitation: 'Cancel invitation',
  remove: 'Remove from team',
  resent: 'Invitation resent',
  cancelled: 'Invitation cancelled',
  removeTitle: 'Remove from team?',
  removeClientUser:
    "{name} will lose access to this Client's files and comments. This can't be undone — they'd need a new invitation to rejoin.",
  removeTeamMember:
    "{name} will lose access to every Client's files and comments. This can't be undone — they'd need a new invitation to rejoin.",
  cancel: 'Cancel',
  confirmRemove: 'Remove',
  removed: 'Removed from team',
};
const nl = {
  pending: 'Uitnodiging in afwachting',
  active: 'Actief',
  resend: 'Uitnodiging opnieuw versturen',
  edit: 'Rechten bewerken',
  cancelInvitation: 'Uitnodiging annuleren',
  remove: 'Uit team verwijderen',
  resent: 'Uitnodiging opnieuw verstuurd',
  cancelled: 'Uitnodiging geannuleerd',
  removeTitle: 'Uit team verwijderen?',
  removeClientUser:
    '{name} verliest de toegang tot de bestanden en reacties van deze klant. Dit kan niet ongedaan worden gemaakt — diegene heeft een nieuwe uitnodiging nodig om weer lid te worden.',
  removeTeamMember:
    '{name} verliest de toegang tot de bestanden en reacties van alle klanten. Dit kan niet ongedaan worden gemaakt — diegene heeft een nieuwe uitnodiging nodig om weer lid te worden.',
  cancel: 'Annuleren',
  confirmRemove: 'Verwijderen',
  removed: 'Verwijderd uit team',
};

/** One person in a team table: who, what they may do, their status and, unless read-only, actions. */
export function MemberRow({ member, readOnly = false }: { member: Member; readOnly?: boolean }) {
  const t = useT(en, nl);
  const summary = usePermissionSummary();
  const [editing, setEditing] = useState(false);
  const [removing, setRemoving] = useState(false);
  const resend = useServerAction('resendInvitation', { failure: 'toast', success: t.resent });
  const cancelInvitation = useServerAction('cancelInvitation', { failure: 'toast', success: t.cancelled });
  const remove = useServerAction('removeMember', { failure: 'toast', success: t.removed });
  const pending = member.status === 'pending';
  const displayName = member.name?.trim() ? member.name : null;

  const onResend = () => resend.run(() => apiClient.resendInvite(member.id));
  const onCancelInvitation = () => cancelInvitation.run(() => apiClient.cancelInvitation(member.id), member);
  const onRemove = async () => {
    const outcome = await remove.run(() => apiClient.removeMember(member.id), member);
    if (outcome?.ok) setRemoving(false);
  };

  return (
    <TableRow data-testid="member-row">
      <TableCell>
        <div className="flex items-center gap-3">
          <UserAvatar name={member.name} email={member.email} />
          <div className="min-w-0">
            <div className="truncate font-medium">{displayName ?? member.email}</div>
            {displayName && <div className="truncate text-sm text-muted-foreground">{member.email}</div>}
          </div>
        </div>
      </TableCell>
      <TableCell className="text-sm text-muted-foreground">{summary(member.permissions)}</TableCell>
      <TableCell>
        {pending ? <Badge tone="amber">{t.pending}</Badge> : <Badge tone="green">{t.active}</Badge>}
      </TableCell>
      <TableCell className="text-right">
        {!readOnly && (
          <>
            <ActionsMenu>
              {pending && (
                <DropdownMenuItem disabled={resend.sending} onSelect={() => void onResend()}>
                  {t.resend}
                </DropdownMenuItem>
              )}
              <DropdownMenuItem onSelect={() => setEditing(true)}>{t.edit}</DropdownMenuItem>
              {pending ? (
                <DropdownMenuItem
                  variant="destructive"
                  disabled={cancelInvitation.sending}
                  onSelect={() => void onCancelInvitation()}
                >
                  {t.cancelInvitation}
                </DropdownMenuItem>
              ) : (
                <DropdownMenuItem variant="destructive" onSelect={() => setRemoving(true)}>
                  {t.remove}
                </DropdownMenuItem>
              )}
            </ActionsMenu>
            <EditPermissionsDialog member={member} open={editing} onOpenChange={setEditing} />
            <Dialog open={removing} onOpenChange={setRemoving}>
              <DialogContent>
                <DialogHeader>
                  <DialogTitle>{t.removeTitle}</DialogTitle>
                  <DialogDescription>
                    {formatMessage(member.clientId ? t.removeClientUser : t.removeTeamMember, {
                      name: displayName ?? member.email,
                    })}
                  </DialogDescription>
                </DialogHeader>
                <DialogFooter>
                  <Button variant="outline" onClick={() => setRemoving(false)}>
                    {t.cancel}
                  </Button>
                  <Button variant="destructive" disabled={remove.sending} onClick={() => void onRemove()}>
                    {t.confirmRemove}
                  </Button>
                </DialogFooter>
              </DialogContent>
            </Dialog>
          </>
        )}
      </TableCell>
    </TableRow>
  );
}

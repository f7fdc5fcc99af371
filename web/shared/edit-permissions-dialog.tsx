import { useState } from 'react';
import { apiClient } from '@/api/api-client';
import type { Member, MemberPermissions } from '@/api/records/membership';
import { useT } from '@/foundation/base/use-t';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';
import { accessTierOf, tierPermissions, type AccessTier } from './access-tiers';
import { PermissionCheckboxes } from './permission-checkboxes';
import { TierSelector } from './tier-selector';
import { useServerAction } from './use-server-action';

const en = { title: 'Edit permissions', save: 'Save', saving: 'Saving...', updated: 'Permissions updated' };
const nl = { title: 'Rechten bewerken', save: 'Opslaan', saving: 'Opslaan...', updated: 'Rechten bijgewerkt' };

type DialogProps = { member: Member; open: boolean; onOpenChange: (open: boolean) => void };

/**
 * Team members are edited by tier, everyone else by the three single permissions. The controls
 * start from the row each time the dialog opens and again whenever a refetch brings the row
 * with other permissions.
 */
export function EditPermissionsDialog({ member, open, onOpenChange }: DialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <PermissionsForm key={permissionsKey(member)} member={member} onSaved={() => onOpenChange(false)} />
      </DialogContent>
    </Dialog>
  );
}

function permissionsKey({ role, permissions }: Member): string {
  return `${role}:${permissions.comment}:${permissions.download}:${permissions.upload}`;
}

function PermissionsForm({ member, onSaved }: { member: Member; onSaved: () => void }) {
  const t = useT(en, nl);
  const { sending, run } = useServerAction('updateMemberPermissions', { failure: 'toast', success: t.updated });
  const byTier = member.role === 'member';
  const [tier, setTier] = useState<AccessTier>(accessTierOf(member.permissions));
  const [boxes, setBoxes] = useState<MemberPermissions>(member.permissions);

  const save = async () => {
    const permissions = byTier ? tierPermissions(tier) : boxes;
    const outcome = await run(() => apiClient.updateMemberPermissions(member.id, permissions), member);
    if (outcome?.ok) onSaved();
  };

  return (
    <form
      className="grid gap-4"
      onSubmit={(event) => {
        event.preventDefault();
        void save();
      }}
    >
      <DialogHeader>
        <DialogTitle>{t.title}</DialogTitle>
      </DialogHeader>
      {byTier ? (
        <TierSelector value={tier} onChange={setTier} />
      ) : (
        <PermissionCheckboxes value={boxes} onChange={setBoxes} />
      )}
      <DialogFooter>
        <Button type="submit" disabled={sending}>
          {sending ? t.saving : t.save}
        </Button>
      </DialogFooter>
    </form>
  );
}

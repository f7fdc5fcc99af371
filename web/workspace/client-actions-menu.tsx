import { useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { apiClient } from '@/api/api-client';
import { queryKeys } from '@/api/query-keys';
import type { Client } from '@/api/records/clients';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { ActionsMenu } from '@/shared/actions-menu-button';
import { ConfirmNameDialog } from '@/shared/confirm-name-dialog';
import { NameFormDialog } from '@/shared/name-form-dialog';
import { useServerAction } from '@/shared/use-server-action';
import { DropdownMenuItem, DropdownMenuSeparator } from '@/ui/dropdown-menu';

const en = {
  rename: 'Rename client',
  delete: 'Delete client…',
  clientName: 'Client name',
  save: 'Save',
  saving: 'Saving...',
  renamed: 'Client renamed',
  deleteTitle: 'Delete {clientName}?',
  deleteBefore:
    "This permanently deletes {clientName}, its folder, and every file inside it. This can't be undone. Type ",
  deleteAfter: ' to confirm.',
  cancel: 'Cancel',
  confirmDelete: 'Delete',
  deleted: 'Client deleted',
};
const nl = {
  rename: 'Klant hernoemen',
  delete: 'Klant verwijderen…',
  clientName: 'Klantnaam',
  save: 'Opslaan',
  saving: 'Opslaan...',
  renamed: 'Klant hernoemd',
  deleteTitle: '{clientName} verwijderen?',
  deleteBefore:
    'Dit verwijdert {clientName} permanent, inclusief de map en alle bestanden daarin. Dit kan niet ongedaan worden gemaakt. Typ ',
  deleteAfter: ' om te bevestigen.',
  cancel: 'Annuleren',
  confirmDelete: 'Verwijderen',
  deleted: 'Klant verwijderd',
};

export function ClientActionsMenu({ client }: { client: Client }) {
  const t = useT(en, nl);
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const [renaming, setRenaming] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const rename = useServerAction('renameClient', { failure: 'inline', success: t.renamed });
  const remove = useServerAction('deleteClient', { failure: 'toast', success: t.deleted });
  const values = { clientName: client.name };

  const submitRename = (name: string) =>
    rename.run(() => apiClient.renameClient(client.id, name), { clientId: client.id });

  const confirmDelete = async () => {
    const outcome = await remove.run(() => apiClient.deleteClient(client.id));
    if (!outcome?.ok) return;
    setDeleting(false);
    // The client's own entries are gone for good; only the list is read again.
    queryClient.removeQueries({ queryKey: queryKeys.client(client.id) });
    void navigate('/clients');
  };

  return (
    <>
      <ActionsMenu>
        <DropdownMenuItem onSelect={() => setRenaming(true)}>{t.rename}</DropdownMenuItem>
        <DropdownMenuSeparator />
        <DropdownMenuItem variant="destructive" onSelect={() => setDeleting(true)}>
          {t.delete}
        </DropdownMenuItem>
      </ActionsMenu>
      <NameFormDialog
        open={renaming}
        onOpenChange={setRenaming}
        title={t.rename}
        fieldLabel={t.clientName}
        initialName={client.name}
        submitLabel={t.save}
        sendingLabel={t.saving}
        sending={rename.sending}
        onSubmit={submitRename}
      />
      <ConfirmNameDialog
        open={deleting}
        onOpenChange={setDeleting}
        name={client.name}
        title={formatMessage(t.deleteTitle, values)}
        textBefore={formatMessage(t.deleteBefore, values)}
        textAfter={t.deleteAfter}
        fieldLabel={t.clientName}
        cancelLabel={t.cancel}
        confirmLabel={t.confirmDelete}
        sending={remove.sending}
        onConfirm={() => void confirmDelete()}
      />
    </>
  );
}

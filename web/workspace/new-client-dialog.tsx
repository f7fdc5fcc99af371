import { PlusIcon } from 'lucide-react';
import { cloneElement, useState, type MouseEvent, type ReactElement } from 'react';
import { apiClient } from '@/api/api-client';
import { useT } from '@/foundation/base/use-t';
import { NameFormDialog } from '@/shared/name-form-dialog';
import { useServerAction } from '@/shared/use-server-action';
import { Button } from '@/ui/button';

const en = {
  newClient: 'New client',
  clientName: 'Client name',
  create: 'Create',
  creating: 'Creating...',
  created: 'Client created',
};
const nl = {
  newClient: 'Nieuwe klant',
  clientName: 'Klantnaam',
  create: 'Aanmaken',
  creating: 'Aanmaken...',
  created: 'Klant aangemaakt',
};

type TriggerProps = { onClick?: (event: MouseEvent) => void };

/** Creates a client. Without a trigger of its own it shows the outline button "New client". */
export function NewClientDialog({ trigger }: { trigger?: ReactElement<TriggerProps> }) {
  const t = useT(en, nl);
  const [open, setOpen] = useState(false);
  const { sending, run } = useServerAction('createClient', { failure: 'inline', success: t.created });
  const create = (name: string) => run(() => apiClient.createClient({ name }));

  const openDialog = () => setOpen(true);
  return (
    <>
      {trigger ? (
        cloneElement(trigger, { onClick: openDialog })
      ) : (
        <Button variant="outline" onClick={openDialog}>
          <PlusIcon aria-hidden="true" />
          {t.newClient}
        </Button>
      )}
      <NameFormDialog
        open={open}
        onOpenChange={setOpen}
        title={t.newClient}
        placeholder={t.clientName}
        fieldLabel={t.clientName}
        initialName=""
        submitLabel={t.create}
        sendingLabel={t.creating}
        sending={sending}
        onSubmit={create}
      />
    </>
  );
}

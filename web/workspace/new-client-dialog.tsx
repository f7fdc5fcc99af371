import { useQueryClient } from '@tanstack/react-query';
import { PlusIcon } from 'lucide-react';
import { cloneElement, useState, type MouseEvent, type ReactElement } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../api/api-client';
import { queryKeys } from '../api/query-keys';
import { refreshQueries } from '../api/refresh-queries';
import { useT } from '../foundation/use-t';
import { Button } from '../ui/button';
import { NameFormDialog } from './name-form-dialog';
import { useAction } from './perform-action';

const en = { newClient: 'New client', clientName: 'Client name', create: 'Create', creating: 'Creating...', created: 'Client created' };
const nl = { newClient: 'Nieuwe klant', clientName: 'Klantnaam', create: 'Aanmaken', creating: 'Aanmaken...', created: 'Klant aangemaakt' };

type TriggerProps = { onClick?: (event: MouseEvent) => void };

/** Creates a client. Without a trigger of its own it shows the outline button "New client". */
export function NewClientDialog({ trigger }: { trigger?: ReactElement<TriggerProps> }) {
  const t = useT(en, nl);
  const queryClient = useQueryClient();
  const [open, setOpen] = useState(false);
  const { sending, run } = useAction();

  const create = async (name: string) => {
    const outcome = await run(() => apiClient.createClient({ name }));
    if (outcome?.ok) {
      toast.success(t.created);
      void refreshQueries(queryClient, [queryKeys.clients]);
    }
    return outcome;
  };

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

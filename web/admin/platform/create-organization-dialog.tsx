import { useState } from 'react';
import { apiClient } from '@/api/api-client';
import { useServerAction } from '@/shared/use-server-action';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogHeader, DialogTitle } from '@/ui/dialog';
import { FieldError } from '@/ui/field-error';
import { Input } from '@/ui/input';

const EMPTY = { name: '', slug: '', founderEmail: '' };

/** Creates an organisation with its founding admin's address. English only. */
export function CreateOrganizationDialog({
  open,
  onOpenChange,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const create = useServerAction('createOrganization', { failure: 'inline', locale: 'en' });
  const [fields, setFields] = useState(EMPTY);
  const [error, setError] = useState<string | null>(null);

  const changeOpen = (next: boolean) => {
    if (!next) setError(null);
    onOpenChange(next);
  };
  const field = (name: keyof typeof EMPTY) => ({
    value: fields[name],
    onChange: (event: { target: { value: string } }) =>
      setFields((previous) => ({ ...previous, [name]: event.target.value })),
  });

  return (
    <Dialog open={open} onOpenChange={changeOpen}>
      <DialogContent lang="en">
        <form
          className="grid gap-4"
          onSubmit={(event) => {
            event.preventDefault();
            void create
              .run(() => apiClient.createOrganization(fields))
              .then((outcome) => {
                if (!outcome) return;
                if (!outcome.ok) {
                  setError(outcome.message);
                  return;
                }
                setFields(EMPTY);
                changeOpen(false);
              });
          }}
        >
          <DialogHeader>
            <DialogTitle>Create organization</DialogTitle>
          </DialogHeader>
          <Input required aria-label="Name" placeholder="Name" autoComplete="off" {...field('name')} />
          <Input required aria-label="Slug" placeholder="Slug (e.g. acme)" autoComplete="off" {...field('slug')} />
          <Input
            required
            type="email"
            aria-label="Founding admin email"
            placeholder="Founding admin email"
            autoComplete="off"
            {...field('founderEmail')}
          />
          <FieldError>{error}</FieldError>
          <Button type="submit" disabled={create.sending}>
            {create.sending ? 'Creating...' : 'Create organization'}
          </Button>
        </form>
      </DialogContent>
    </Dialog>
  );
}

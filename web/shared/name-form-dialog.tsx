import { useState, type FormEvent } from 'react';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';
import { FieldError } from '@/ui/field-error';
import { Input } from '@/ui/input';
import type { ActionOutcome } from './use-server-action';

export interface NameFormDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  placeholder?: string;
  fieldLabel: string;
  /** What the field holds each time the dialog opens. */
  initialName: string;
  submitLabel: string;
  sendingLabel: string;
  sending: boolean;
  /** Sends the name as typed; null when another send was already under way. */
  onSubmit: (name: string) => Promise<ActionOutcome | null>;
}

/**
 * A dialog with one required name field. Each opening starts from `initialName` without an
 * error (the form is made anew each time the dialog opens); an error stands under the field and
 * keeps the input; success closes the dialog.
 */
export function NameFormDialog({ open, onOpenChange, title, ...form }: NameFormDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <NameForm title={title} onDone={() => onOpenChange(false)} {...form} />
      </DialogContent>
    </Dialog>
  );
}

type NameFormProps = Omit<NameFormDialogProps, 'open' | 'onOpenChange'> & { onDone: () => void };

function NameForm({
  title,
  placeholder,
  fieldLabel,
  initialName,
  submitLabel,
  sendingLabel,
  sending,
  onSubmit,
  onDone,
}: NameFormProps) {
  const [name, setName] = useState(initialName);
  const [error, setError] = useState<string | null>(null);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const outcome = await onSubmit(name);
    if (!outcome) return;
    if (outcome.ok) onDone();
    else setError(outcome.message);
  };

  return (
    <form onSubmit={(event) => void submit(event)} className="grid gap-4">
      <DialogHeader>
        <DialogTitle>{title}</DialogTitle>
      </DialogHeader>
      <div className="grid gap-2">
        <Input
          aria-label={fieldLabel}
          placeholder={placeholder}
          required
          value={name}
          onChange={(event) => setName(event.target.value)}
          aria-invalid={error !== null}
        />
        <FieldError>{error}</FieldError>
      </div>
      <DialogFooter>
        <Button type="submit" disabled={sending}>
          {sending ? sendingLabel : submitLabel}
        </Button>
      </DialogFooter>
    </form>
  );
}

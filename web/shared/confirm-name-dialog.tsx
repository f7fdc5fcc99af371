import { useState } from 'react';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';
import { Input } from '@/ui/input';
import { Label } from '@/ui/label';

export interface ConfirmNameDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The name that must be typed exactly: same letters and case, nothing trimmed. */
  name: string;
  title: string;
  /** The text before and after the name, which stands between them in bold. */
  textBefore: string;
  textAfter: string;
  fieldLabel: string;
  cancelLabel: string;
  confirmLabel: string;
  sending: boolean;
  onConfirm: () => void;
}

/** A destructive confirmation that asks for the item's exact name first. Closing empties the field. */
export function ConfirmNameDialog({
  open,
  onOpenChange,
  name,
  title,
  textBefore,
  textAfter,
  fieldLabel,
  cancelLabel,
  confirmLabel,
  sending,
  onConfirm,
}: ConfirmNameDialogProps) {
  const [typed, setTyped] = useState('');
  const changeOpen = (next: boolean) => {
    if (!next) setTyped('');
    onOpenChange(next);
  };
  const matches = typed === name;

  return (
    <Dialog open={open} onOpenChange={changeOpen}>
      <DialogContent>
        <form
          className="grid gap-4"
          onSubmit={(event) => {
            event.preventDefault();
            if (matches && !sending) onConfirm();
          }}
        >
          <DialogHeader>
            <DialogTitle>{title}</DialogTitle>
            <DialogDescription>
              {textBefore}
              <strong className="font-semibold text-foreground">{name}</strong>
              {textAfter}
            </DialogDescription>
          </DialogHeader>
          <div className="grid gap-2">
            <Label htmlFor="confirm-name-field">{fieldLabel}</Label>
            <Input
              id="confirm-name-field"
              autoComplete="off"
              value={typed}
              onChange={(event) => setTyped(event.target.value)}
            />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => changeOpen(false)}>
              {cancelLabel}
            </Button>
            <Button type="submit" variant="destructive" disabled={!matches || sending}>
              {confirmLabel}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}

import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { apiErrorMessage } from '@/api/api-request-error';
import { formatMessage } from '@/foundation/base/format-message';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';
import { FieldError } from '@/ui/field-error';
import { Input } from '@/ui/input';
import { baseNameEnd, extensionChange, isValidName } from './file-name-rule';
import type { ActionOutcome } from './use-server-action';

const en = {
  newName: 'New name',
  extensionTitle: 'Change the file extension?',
  extensionText:
    'You changed "{from}" to "{to}". This only relabels the file — its contents and download stay the same.',
  noExtension: 'no extension',
  keepEditing: 'Keep editing',
  renameAnyway: 'Rename anyway',
};
const nl = {
  newName: 'Nieuwe naam',
  extensionTitle: 'Bestandsextensie wijzigen?',
  extensionText:
    'Je hebt "{from}" gewijzigd in "{to}". Dit verandert alleen het label van het bestand — de inhoud en download blijven hetzelfde.',
  noExtension: 'geen extensie',
  keepEditing: 'Doorgaan met bewerken',
  renameAnyway: 'Toch hernoemen',
};

export interface InlineRenameProps {
  name: string;
  /** The field's accessible name; "New name" when not given. */
  label?: string;
  /** Files ask before their extension changes; folders do not. */
  isFile: boolean;
  /** Sends the new name as typed; null when a send was already under way. */
  onSave: (name: string) => Promise<ActionOutcome | null>;
  onClose: () => void;
}

/**
 * The name cell while renaming: a field holding the name with the part before the extension
 * selected. Enter or leaving the field saves, Escape cancels; an invalid name is refused under
 * the field without asking the server.
 */
export function InlineRename({ name, label, isFile, onSave, onClose }: InlineRenameProps) {
  const texts = useT(en, nl);
  const { locale } = useLocale();
  const [value, setValue] = useState(name);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [confirming, setConfirming] = useState<{ from: string; to: string } | null>(null);
  const field = useRef<HTMLInputElement>(null);
  // Blur fires when the confirmation takes the focus or the field closes: ignore it then.
  const settled = useRef(false);

  useEffect(() => {
    field.current?.focus();
    field.current?.setSelectionRange(0, baseNameEnd(name));
  }, [name]);

  const refocus = () => requestAnimationFrame(() => field.current?.focus());

  const send = async (next: string) => {
    setSaving(true);
    const outcome = await onSave(next);
    setSaving(false);
    if (!outcome) return;
    if (outcome.ok) {
      settled.current = true;
      onClose();
    } else {
      setError(outcome.message);
      refocus();
    }
  };

  const submit = () => {
    if (saving || confirming || settled.current) return;
    if (value === name) {
      settled.current = true;
      onClose();
      return;
    }
    const change = isFile ? extensionChange(name, value) : null;
    if (change) {
      setConfirming({ from: change.from ?? texts.noExtension, to: change.to ?? texts.noExtension });
      return;
    }
    confirmAndSend();
  };

  const confirmAndSend = () => {
    setConfirming(null);
    if (!isValidName(value)) {
      setError(apiErrorMessage({ code: 'invalid_name' }, locale));
      refocus();
      return;
    }
    void send(value);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      submit();
    } else if (event.key === 'Escape' && !saving) {
      event.preventDefault();
      event.stopPropagation();
      settled.current = true;
      onClose();
    }
  };

  return (
    <div className="flex min-w-0 flex-1 flex-col gap-1">
      <Input
        ref={field}
        aria-label={label ?? texts.newName}
        className="h-8"
        value={value}
        disabled={saving}
        aria-invalid={error !== null}
        onChange={(event) => {
          setValue(event.target.value);
          setError(null);
        }}
        onKeyDown={onKeyDown}
        onBlur={() => {
          if (!confirming) submit();
        }}
      />
      <FieldError size="xs">{error}</FieldError>
      <Dialog
        open={confirming !== null}
        onOpenChange={(open) => {
          if (!open) {
            setConfirming(null);
            refocus();
          }
        }}
      >
        <DialogContent>
          <DialogHeader>
            <DialogTitle>{texts.extensionTitle}</DialogTitle>
            <DialogDescription>
              {confirming && formatMessage(texts.extensionText, { from: confirming.from, to: confirming.to })}
            </DialogDescription>
          </DialogHeader>
          <DialogFooter>
            <Button
              variant="outline"
              onClick={() => {
                setConfirming(null);
                refocus();
              }}
            >
              {texts.keepEditing}
            </Button>
            <Button onClick={confirmAndSend}>{texts.renameAnyway}</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  );
}

import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { apiErrorMessage } from '../../api/api-request-error';
import { formatMessage } from '../../foundation/base/format-message';
import { useLocale } from '../../foundation/base/locale-provider';
import { useT } from '../../foundation/base/use-t';
import { Button } from '../../ui/button';
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '../../ui/dialog';
import { Input } from '../../ui/input';
import { isValidEntryName } from '../entry-name-rule';
import { fileExtensionOf } from '../uploads/file-names';
import type { ActionOutcome } from '../use-server-action';

const en = {
  title: 'Change the file extension?',
  text: 'You changed "{from}" to "{to}". This only relabels the file — its contents and download stay the same.',
  noExtension: 'no extension',
  keepEditing: 'Keep editing',
  renameAnyway: 'Rename anyway',
};
const nl = {
  title: 'Bestandsextensie wijzigen?',
  text: 'Je hebt "{from}" gewijzigd in "{to}". Dit verandert alleen het label van het bestand — de inhoud en download blijven hetzelfde.',
  noExtension: 'geen extensie',
  keepEditing: 'Doorgaan met bewerken',
  renameAnyway: 'Toch hernoemen',
};

const extensionOf = (name: string) => fileExtensionOf(name).toLowerCase();

/** The part before the extension, as the field selects it: up to a last dot that is not the first character. */
function baseNameEnd(name: string): number {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? dot : name.length;
}

export interface InlineRenameFieldProps {
  name: string;
  label: string;
  /** Sends the name as typed; null when a send was already under way. */
  onSave: (name: string) => Promise<ActionOutcome | null>;
  sending: boolean;
  onClose: () => void;
}

/**
 * A name cell turned into a field: Enter or leaving saves, Escape cancels (not while saving), an
 * unchanged name cancels, an invalid name is refused without asking the server, and a failure
 * stays under the field, which takes the focus again.
 */
export function InlineRenameField({ name, label, onSave, sending, onClose }: InlineRenameFieldProps) {
  const { locale } = useLocale();
  const t = useT(en, nl);
  const [value, setValue] = useState(name);
  const [error, setError] = useState<string | null>(null);
  const [confirming, setConfirming] = useState(false);
  const field = useRef<HTMLInputElement>(null);
  const saving = useRef(false);

  useEffect(() => {
    field.current?.focus();
    field.current?.setSelectionRange(0, baseNameEnd(name));
  }, [name]);

  const save = async (extensionConfirmed = false) => {
    if (saving.current || (confirming && !extensionConfirmed)) return;
    if (value === name) return onClose();
    if (!extensionConfirmed && extensionOf(value) !== extensionOf(name)) {
      setConfirming(true);
      return;
    }
    setConfirming(false);
    if (!isValidEntryName(value)) {
      setError(apiErrorMessage({ code: 'invalid_name' }, locale));
      return;
    }
    saving.current = true;
    const outcome = await onSave(value);
    saving.current = false;
    if (!outcome) return;
    if (outcome.ok) return onClose();
    setError(outcome.message);
    requestAnimationFrame(() => field.current?.focus());
  };

  const keepEditing = () => {
    setConfirming(false);
    requestAnimationFrame(() => field.current?.focus());
  };

  const keyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      void save();
    } else if (event.key === 'Escape' && !saving.current && !confirming) {
      event.preventDefault();
      onClose();
    }
  };

  return (
    <div className="grid gap-1">
      <Input
        ref={field}
        aria-label={label}
        value={value}
        disabled={sending}
        aria-invalid={error !== null}
        onChange={(event) => setValue(event.target.value)}
        onKeyDown={keyDown}
        onBlur={() => void save()}
        className="h-8"
      />
      {error && (
        <p role="alert" className="text-xs text-destructive">
          {error}
        </p>
      )}
      <Dialog open={confirming} onOpenChange={(open) => !open && keepEditing()}>
        <DialogContent onCloseAutoFocus={(event) => event.preventDefault()}>
          <DialogHeader>
            <DialogTitle>{t.title}</DialogTitle>
            <DialogDescription>
              {formatMessage(t.text, {
                from: fileExtensionOf(name) ? `.${fileExtensionOf(name)}` : t.noExtension,
                to: fileExtensionOf(value) ? `.${fileExtensionOf(value)}` : t.noExtension,
              })}
            </DialogDescription>
          </DialogHeader>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={keepEditing}>
              {t.keepEditing}
            </Button>
            <Button type="button" onClick={() => void save(true)}>
              {t.renameAnyway}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  );
}

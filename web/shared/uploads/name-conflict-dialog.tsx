import { useState } from 'react';
import { useT } from '@/foundation/base/use-t';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';
import type { ConflictChoice, UploadConflict } from './upload-conflict-resolver';

/** The option labels, from the calling screen's dictionary. */
export type ConflictOptionLabels = Record<'replace' | 'addVersion' | 'keepBoth', string>;

export const conflictOptionsEn: ConflictOptionLabels = {
  replace: 'Replace',
  addVersion: 'Add as new version',
  keepBoth: 'Keep both',
};
export const conflictOptionsNl: ConflictOptionLabels = {
  replace: 'Vervangen',
  addVersion: 'Als nieuwe versie toevoegen',
  keepBoth: 'Beide behouden',
};

// One wording in both languages.
const en = {
  alreadyExists: 'already exists',
  description: 'A file with this name already exists in this folder. Choose how to proceed.',
  cancel: 'Cancel',
  confirm: 'Confirm',
};
const nl = en;

const LABEL_KEYS: Record<ConflictChoice, keyof ConflictOptionLabels> = {
  replace: 'replace',
  'add-version': 'addVersion',
  'keep-both': 'keepBoth',
};

/** What the dialog needs of a conflict: an upload's, or a moved file's. */
export type NameConflictQuestion = Pick<UploadConflict, 'id' | 'options' | 'choose'> & { file: { name: string } };

/** Asks what to do with the first waiting conflict; closing it cancels that one file. */
export function NameConflictDialog({
  conflict,
  labels,
}: {
  conflict: NameConflictQuestion | undefined;
  labels: ConflictOptionLabels;
}) {
  return (
    <Dialog open={conflict !== undefined} onOpenChange={(open) => !open && conflict?.choose(null)}>
      {conflict && <ConflictChoices key={conflict.id} conflict={conflict} labels={labels} />}
    </Dialog>
  );
}

function ConflictChoices({ conflict, labels }: { conflict: NameConflictQuestion; labels: ConflictOptionLabels }) {
  const t = useT(en, nl);
  const [choice, setChoice] = useState<ConflictChoice | undefined>(conflict.options[0]);
  return (
    <DialogContent>
      <DialogHeader>
        <DialogTitle>{`"${conflict.file.name}" ${t.alreadyExists}`}</DialogTitle>
        <DialogDescription>{t.description}</DialogDescription>
      </DialogHeader>
      <form
        className="flex flex-col gap-4"
        onSubmit={(event) => {
          event.preventDefault();
          if (choice) conflict.choose(choice);
        }}
      >
        <fieldset className="flex flex-col gap-2">
          <legend className="sr-only">{`"${conflict.file.name}" ${t.alreadyExists}`}</legend>
          {conflict.options.map((option) => (
            <label key={option} className="flex items-center gap-2 text-sm">
              <input
                type="radio"
                name="conflict-choice"
                value={option}
                checked={choice === option}
                onChange={() => setChoice(option)}
              />
              {labels[LABEL_KEYS[option]]}
            </label>
          ))}
        </fieldset>
        <DialogFooter>
          <Button type="button" variant="outline" onClick={() => conflict.choose(null)}>
            {t.cancel}
          </Button>
          <Button type="submit" disabled={!choice}>
            {t.confirm}
          </Button>
        </DialogFooter>
      </form>
    </DialogContent>
  );
}

import { useId } from 'react';
import type { ShareIntent } from '@/api/records/sharing';
import { useT } from '@/foundation/base/use-t';
import { FieldError } from '@/ui/field-error';

const en = {
  question: 'What are you asking for?',
  review: 'A decision',
  reviewHint: "Lands in the client's review queue. They approve or ask for changes.",
  delivery: 'Nothing — this is theirs',
  deliveryHint: 'A final file to download and use. No decision asked for.',
  note: 'Note (optional)',
  noteHint: 'Sent to the client in the email they get.',
};
const nl = {
  question: 'Wat vraag je van de klant?',
  review: 'Een beslissing',
  reviewHint: 'De klant krijgt dit ter review. Die keurt goed of vraagt wijzigingen aan.',
  delivery: 'Niets — dit is van hen',
  deliveryHint: 'Een definitief bestand om te downloaden en te gebruiken. Er wordt geen beslissing gevraagd.',
  note: 'Notitie (optioneel)',
  noteHint: 'Gaat mee in de e-mail die ze krijgen.',
};

const INTENTS: readonly ShareIntent[] = ['review', 'delivery'];

/** The question what the client is asked for, one radio choice per intent with its hint. */
export function ShareIntentChoice({
  value,
  onChange,
  disabled,
}: {
  value: ShareIntent;
  onChange: (intent: ShareIntent) => void;
  disabled: boolean;
}) {
  const t = useT(en, nl);
  const name = useId();
  return (
    <fieldset className="grid gap-2" disabled={disabled}>
      <legend className="mb-2 text-sm font-medium">{t.question}</legend>
      {INTENTS.map((intent) => (
        <label
          key={intent}
          className="flex cursor-pointer items-start gap-3 rounded-md border p-3 has-[:checked]:border-primary"
        >
          <input
            type="radio"
            name={name}
            value={intent}
            className="mt-0.5 size-4 accent-primary"
            checked={value === intent}
            onChange={() => onChange(intent)}
          />
          <span className="grid gap-0.5">
            <span className="text-sm font-medium">{t[intent]}</span>
            <span className="text-xs text-muted-foreground">{t[`${intent}Hint`]}</span>
          </span>
        </label>
      ))}
    </fieldset>
  );
}

/** The four-line note sent along to the client; the hint says where it goes when asked for. */
export function ShareNoteField({
  value,
  onChange,
  disabled,
  withHint,
}: {
  value: string;
  onChange: (note: string) => void;
  disabled: boolean;
  withHint: boolean;
}) {
  const t = useT(en, nl);
  const id = useId();
  return (
    <div className="grid gap-2">
      <label htmlFor={id} className="text-sm font-medium">
        {t.note}
      </label>
      <textarea
        id={id}
        rows={4}
        value={value}
        disabled={disabled}
        aria-describedby={withHint ? `${id}-hint` : undefined}
        onChange={(event) => onChange(event.target.value)}
        className="w-full min-w-0 resize-y rounded-md border border-input bg-transparent px-3 py-2 text-sm shadow-xs outline-none placeholder:text-muted-foreground focus-visible:ring-2 focus-visible:ring-ring disabled:cursor-not-allowed disabled:opacity-50"
      />
      {withHint && (
        <p id={`${id}-hint`} className="text-xs text-muted-foreground">
          {t.noteHint}
        </p>
      )}
    </div>
  );
}

/** An error under a share form. */
export function ShareFormError({ message }: { message: string | null }) {
  return <FieldError>{message}</FieldError>;
}

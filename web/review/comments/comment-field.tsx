import { useEffect, useId, useRef, type KeyboardEvent } from 'react';
import { Button } from '@/ui/button';
import { Textarea } from '@/ui/textarea';

export interface CommentFieldProps {
  value: string;
  onChange: (value: string) => void;
  onSubmit: () => void;
  onCancel?: () => void;
  placeholder: string;
  submitLabel: string;
  cancelLabel?: string;
  sending: boolean;
  /** Puts the caret in the field when it appears (editing a comment). */
  focusOnMount?: boolean;
  /** Each new number puts the caret in the field (someone asked for a comment). */
  focusRequest?: number;
  onFocus?: () => void;
}

/**
 * A text field with its send button, disabled while the trimmed text is empty or a send runs;
 * Ctrl or Cmd with Enter sends too.
 */
export function CommentField({
  value,
  onChange,
  onSubmit,
  onCancel,
  placeholder,
  submitLabel,
  cancelLabel,
  sending,
  focusOnMount = false,
  focusRequest,
  onFocus,
}: CommentFieldProps) {
  const id = useId();
  const field = useRef<HTMLTextAreaElement>(null);
  useEffect(() => {
    if (focusOnMount) field.current?.focus();
  }, [focusOnMount]);
  useEffect(() => {
    if (focusRequest) field.current?.focus();
  }, [focusRequest]);
  const canSend = value.trim() !== '' && !sending;
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && (event.metaKey || event.ctrlKey) && canSend) {
      event.preventDefault();
      onSubmit();
    }
  };
  return (
    <form
      className="flex flex-col gap-2"
      onSubmit={(event) => {
        event.preventDefault();
        if (canSend) onSubmit();
      }}
    >
      <label htmlFor={id} className="sr-only">
        {placeholder}
      </label>
      <Textarea
        id={id}
        value={value}
        placeholder={placeholder}
        ref={field}
        onFocus={onFocus}
        onKeyDown={onKeyDown}
        onChange={(event) => onChange(event.target.value)}
      />
      <div className="flex justify-end gap-2">
        {onCancel && cancelLabel && (
          <Button type="button" variant="ghost" size="sm" onClick={onCancel}>
            {cancelLabel}
          </Button>
        )}
        <Button type="submit" size="sm" disabled={!canSend}>
          {submitLabel}
        </Button>
      </div>
    </form>
  );
}

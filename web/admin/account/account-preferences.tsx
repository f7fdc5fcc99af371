import { useState, type ReactNode } from 'react';
import { toast } from 'sonner';
import type { Locale } from '@/foundation/base/locale';
import { useLocale } from '@/foundation/base/locale-provider';
import type { ThemePreference } from '@/foundation/base/theme';
import { useTheme } from '@/foundation/base/theme-provider';
import { useT } from '@/foundation/base/use-t';
import { LanguageSelect } from '@/shared/language-select';
import { Button } from '@/ui/button';
import { FieldError } from '@/ui/field-error';
import { Input } from '@/ui/input';
import { Label } from '@/ui/label';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/ui/select';
import type { AccountOperations, AccountUser, UserPreference, ViewMode } from './account-operations';
import { runAuthCall } from './run-auth-call';

const en = {
  name: 'Name',
  save: 'Save',
  saving: 'Saving...',
  saved: 'Saved.',
  language: 'Language',
  theme: 'Theme',
  system: 'System',
  light: 'Light',
  dark: 'Dark',
  viewMode: 'Default view mode',
  paginated: 'Page by page',
  scroll: 'Continuous scroll',
  viewModeNote: 'Applies to PDF files only.',
  genericError: 'Something went wrong. Please try again.',
};
const nl: typeof en = {
  name: 'Naam',
  save: 'Opslaan',
  saving: 'Opslaan...',
  saved: 'Opgeslagen.',
  language: 'Taal',
  theme: 'Thema',
  system: 'Systeem',
  light: 'Licht',
  dark: 'Donker',
  viewMode: 'Standaardweergave',
  paginated: 'Pagina voor pagina',
  scroll: 'Doorlopend scrollen',
  viewModeNote: 'Geldt alleen voor pdf-bestanden.',
  genericError: 'Er is iets misgegaan. Probeer het opnieuw.',
};

const THEMES: ThemePreference[] = ['system', 'light', 'dark'];
const VIEW_MODES: ViewMode[] = ['paginated', 'scroll'];

/** One account group: a label, its control and its own error under it. */
export function AccountGroup({
  id,
  label,
  error,
  children,
  note,
  labelsControl = true,
}: {
  id: string;
  /** False when the control carries its own accessible name. */
  labelsControl?: boolean;
  label: string;
  error: string | null;
  children: ReactNode;
  note?: string;
}) {
  return (
    <div className="grid gap-2 py-6">
      <Label id={`${id}-label`} htmlFor={labelsControl ? id : undefined}>
        {label}
      </Label>
      {children}
      {note && <p className="text-sm text-muted-foreground">{note}</p>}
      <FieldError id={`${id}-error`}>{error}</FieldError>
    </div>
  );
}

/** Saves one preference: the failure's text for the group, or null after success. */
function useSavePreference(operations: AccountOperations) {
  const t = useT(en, nl);
  const { locale } = useLocale();
  return async (fields: UserPreference): Promise<string | null> => {
    const outcome = await runAuthCall(() => operations.updateUser(fields), locale, t.genericError);
    if (!outcome.ok) return outcome.message;
    toast.success(t.saved);
    return null;
  };
}

/**
 * The saving state and error of a group whose choice is saved as soon as it is made.
 * `apply` runs after a successful save, `revert` after a failure.
 */
function usePreferenceChoice(operations: AccountOperations) {
  const save = useSavePreference(operations);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  const choose = async (fields: UserPreference, { apply, revert }: { apply?: () => void; revert?: () => void }) => {
    setSaving(true);
    setError(null);
    const failure = await save(fields);
    setSaving(false);
    setError(failure);
    if (failure) revert?.();
    else apply?.();
  };

  return { error, saving, choose };
}

export function NameGroup({ user, operations }: { user: AccountUser; operations: AccountOperations }) {
  const t = useT(en, nl);
  const save = useSavePreference(operations);
  const [name, setName] = useState(user.name);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  return (
    <form
      onSubmit={(event) => {
        event.preventDefault();
        if (saving) return;
        setSaving(true);
        setError(null);
        void save({ name: name.trim() }).then((failure) => {
          setSaving(false);
          setError(failure);
        });
      }}
    >
      <AccountGroup id="account-name" label={t.name} error={error}>
        <div className="flex max-w-md gap-2">
          <Input
            id="account-name"
            required
            autoComplete="name"
            value={name}
            aria-invalid={error ? true : undefined}
            aria-describedby={error ? 'account-name-error' : undefined}
            onChange={(event) => {
              setName(event.target.value);
              setError(null);
            }}
          />
          <Button type="submit" variant="secondary" disabled={saving}>
            {saving ? t.saving : t.save}
          </Button>
        </div>
      </AccountGroup>
    </form>
  );
}

export function LanguageGroup({ operations }: { operations: AccountOperations }) {
  const t = useT(en, nl);
  const { locale, setLocale } = useLocale();
  const { error, saving, choose } = usePreferenceChoice(operations);
  const chooseLocale = (next: Locale) => choose({ locale: next }, { apply: () => setLocale(next) });

  return (
    <AccountGroup id="account-language" label={t.language} error={error} labelsControl={false}>
      <LanguageSelect value={locale} disabled={saving} onValueChange={(next) => void chooseLocale(next)} />
    </AccountGroup>
  );
}

export function ThemeGroup({ operations }: { operations: AccountOperations }) {
  const t = useT(en, nl);
  const { theme, setTheme } = useTheme();
  const { error, saving, choose } = usePreferenceChoice(operations);
  const chooseTheme = (next: ThemePreference) => choose({ theme: next }, { apply: () => setTheme(next) });

  return (
    <AccountGroup id="account-theme" label={t.theme} error={error}>
      <Select value={theme} disabled={saving} onValueChange={(next) => void chooseTheme(next as ThemePreference)}>
        <SelectTrigger id="account-theme" className="w-48">
          <SelectValue />
        </SelectTrigger>
        <SelectContent>
          {THEMES.map((value) => (
            <SelectItem key={value} value={value}>
              {t[value]}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
    </AccountGroup>
  );
}

function viewModeOf(value: string | null | undefined): ViewMode {
  return value === 'scroll' ? 'scroll' : 'paginated';
}

export function ViewModeGroup({ user, operations }: { user: AccountUser; operations: AccountOperations }) {
  const t = useT(en, nl);
  const [viewMode, setViewMode] = useState(viewModeOf(user.viewMode));
  const { error, saving, choose } = usePreferenceChoice(operations);
  // Shown at once; put back if the save fails.
  const chooseViewMode = (next: ViewMode) => {
    const before = viewMode;
    setViewMode(next);
    return choose({ viewMode: next }, { revert: () => setViewMode(before) });
  };

  return (
    <AccountGroup id="account-view-mode" label={t.viewMode} error={error} note={t.viewModeNote}>
      <Select value={viewMode} disabled={saving} onValueChange={(next) => void chooseViewMode(viewModeOf(next))}>
        <SelectTrigger id="account-view-mode" className="w-48">
          <SelectValue />
        </SelectTrigger>
        <SelectContent>
          {VIEW_MODES.map((value) => (
            <SelectItem key={value} value={value}>
              {t[value]}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
    </AccountGroup>
  );
}

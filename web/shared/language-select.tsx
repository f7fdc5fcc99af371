import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '../ui/select';
import { normaliseLocale, type Locale } from '../foundation/base/locale';

const LANGUAGE_NAMES: Record<Locale, string> = { en: 'English', nl: 'Nederlands' };

interface LanguageSelectProps {
  value: Locale;
  onValueChange: (locale: Locale) => void;
  disabled?: boolean;
  className?: string;
}

/** A small select between English and Dutch; the caller decides what a choice changes. */
export function LanguageSelect({ value, onValueChange, disabled, className }: LanguageSelectProps) {
  return (
    <Select value={value} onValueChange={(next) => onValueChange(normaliseLocale(next))} disabled={disabled}>
      <SelectTrigger className={className} aria-label={value === 'nl' ? 'Taal' : 'Language'}>
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        {(Object.keys(LANGUAGE_NAMES) as Locale[]).map((locale) => (
          <SelectItem key={locale} value={locale} lang={locale}>
            {LANGUAGE_NAMES[locale]}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

import { ChevronDownIcon } from 'lucide-react';
import { normaliseLocale, type Locale } from '@/foundation/base/locale';
import { cn } from '@/ui/cn';

const LANGUAGE_NAMES: Record<Locale, string> = { en: 'English', nl: 'Nederlands' };

interface LanguageSelectProps {
  value: Locale;
  onValueChange: (locale: Locale) => void;
  disabled?: boolean;
  className?: string;
}

/**
 * A small select between English and Dutch; the caller decides what a choice changes. The
 * browser's own select: its list leaves the rest of the page as it is for assistive technology
 * and keyboard alike.
 */
export function LanguageSelect({ value, onValueChange, disabled, className }: LanguageSelectProps) {
  return (
    <div className={cn('relative w-fit', className)}>
      <select
        aria-label={value === 'nl' ? 'Taal' : 'Language'}
        value={value}
        disabled={disabled}
        onChange={(event) => onValueChange(normaliseLocale(event.target.value))}
        className="h-9 cursor-pointer appearance-none rounded-md border border-input bg-background py-2 pr-9 pl-3 text-sm shadow-xs outline-none focus-visible:ring-2 focus-visible:ring-ring disabled:cursor-not-allowed disabled:opacity-50"
      >
        {(Object.keys(LANGUAGE_NAMES) as Locale[]).map((locale) => (
          <option key={locale} value={locale} lang={locale}>
            {LANGUAGE_NAMES[locale]}
          </option>
        ))}
      </select>
      <ChevronDownIcon
        aria-hidden="true"
        className="pointer-events-none absolute top-1/2 right-3 size-4 -translate-y-1/2 opacity-50"
      />
    </div>
  );
}

import { useLocale } from './locale-provider';

/** A Dutch dictionary must hold exactly the keys of its English counterpart. */
export type Dictionary<English> = { readonly [Key in keyof English]: string };

/** Picks the whole dictionary of the current language; screens never translate single keys. */
export function useT<English extends Record<string, string>>(
  en: English,
  nl: Dictionary<English>,
): Dictionary<English> {
  return useLocale().locale === 'nl' ? nl : en;
}

import type { Locale } from '@/foundation/base/locale';

const BYTES_PER_MB = 1_048_576;
const BYTES_PER_GB = 1_073_741_824;

const NUMBER_LOCALES: Record<Locale, string> = { en: 'en-US', nl: 'nl-NL' };

const wholeNumber = new Map<Locale, Intl.NumberFormat>();
const oneDecimal = new Map<Locale, Intl.NumberFormat>();

function formatter(cache: Map<Locale, Intl.NumberFormat>, locale: Locale, fractionDigits: number): Intl.NumberFormat {
  let format = cache.get(locale);
  if (!format) {
    format = new Intl.NumberFormat(NUMBER_LOCALES[locale], {
      minimumFractionDigits: fractionDigits,
      maximumFractionDigits: fractionDigits,
    });
    cache.set(locale, format);
  }
  return format;
}

/**
 * A byte count as people read it: whole megabytes below one gigabyte, gigabytes with one
 * decimal from there up, with the locale's digit grouping and decimal sign.
 */
export function formatStorageSize(bytes: number, locale: Locale): string {
  const size = Number.isFinite(bytes) && bytes > 0 ? bytes : 0;
  if (size < BYTES_PER_GB) {
    const megabytes = Math.round(size / BYTES_PER_MB);
    return `${formatter(wholeNumber, locale, 0).format(megabytes)} MB`;
  }
  return `${formatter(oneDecimal, locale, 1).format(size / BYTES_PER_GB)} GB`;
}

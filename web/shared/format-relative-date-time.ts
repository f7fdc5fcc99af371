import { formatMessage } from '@/foundation/base/format-message';

/** The three phrasings of a moment, each with {time} and, for the last, {date}. */
export interface RelativeDateTimeTexts {
  today: string;
  yesterday: string;
  onDate: string;
}

export const RELATIVE_DATE_TIME_TEXTS = {
  en: { today: 'Today at {time}', yesterday: 'Yesterday at {time}', onDate: '{date} at {time}' },
  nl: { today: 'Vandaag om {time}', yesterday: 'Gisteren om {time}', onDate: '{date} om {time}' },
} as const satisfies Record<string, RelativeDateTimeTexts>;

const timeFormat = new Intl.DateTimeFormat('en-GB', { hour: '2-digit', minute: '2-digit', hour12: false });
const dayMonthFormat = new Intl.DateTimeFormat('en-GB', { day: 'numeric', month: 'long' });
const dayMonthYearFormat = new Intl.DateTimeFormat('en-GB', { day: 'numeric', month: 'long', year: 'numeric' });

function sameDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/**
 * A moment relative to now, in local time: "Today at 09:05", "Yesterday at 09:05", "3 March at
 * 09:05", or with the year when it is another year (or always, with `alwaysYear`). Day and
 * month are always British English. An unreadable timestamp is returned as it is.
 */
export function formatRelativeDateTime(
  timestamp: string,
  texts: RelativeDateTimeTexts,
  now: Date = new Date(),
  { alwaysYear = false }: { alwaysYear?: boolean } = {},
): string {
  const at = new Date(timestamp);
  if (Number.isNaN(at.getTime())) return timestamp;
  const time = timeFormat.format(at);
  if (sameDay(at, now)) return formatMessage(texts.today, { time });
  const yesterday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
  if (sameDay(at, yesterday)) return formatMessage(texts.yesterday, { time });
  const date = (at.getFullYear() === now.getFullYear() && !alwaysYear ? dayMonthFormat : dayMonthYearFormat).format(at);
  return formatMessage(texts.onDate, { date, time });
}

/** Fills each {word} placeholder whose word is a key of `values`; others stay as written. */
export function formatMessage(text: string, values: Readonly<Record<string, string | number>>): string {
  return text.replace(/\{(\w+)\}/g, (placeholder, word: string) =>
    Object.hasOwn(values, word) ? String(values[word]) : placeholder,
  );
}

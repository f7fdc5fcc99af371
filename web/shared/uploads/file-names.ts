/** Splits at the last dot unless that dot opens the name: "a.tar.gz" → ["a.tar", ".gz"], ".env" → [".env", ""]. */
function splitExtension(name: string): [base: string, extension: string] {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ''];
}

/**
 * The name itself when it is free, else its first free numbered variant: "report.pdf" →
 * "report (1).pdf", "report (2).pdf", … Names compare exactly, case included.
 */
export function uniqueFileName(name: string, takenNames: Iterable<string>): string {
  const taken = new Set(takenNames);
  if (!taken.has(name)) return name;
  const [base, extension] = splitExtension(name);
  for (let n = 1; ; n += 1) {
    const candidate = `${base} (${n})${extension}`;
    if (!taken.has(candidate)) return candidate;
  }
}

/** The name without its extension, as the upload card's head shows it. */
export function fileNameWithoutExtension(name: string): string {
  return splitExtension(name)[0];
}

/** The extension without its dot ("pdf"), empty when the name has none. */
export function fileExtensionOf(name: string): string {
  return splitExtension(name)[1].slice(1);
}

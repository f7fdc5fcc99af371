/** Longest name the server keeps, counted in UTF-16 code units as the field's `length` does. */
export const MAX_NAME_LENGTH = 255;

/**
 * Whether a folder or file name may be sent: not empty, at most 255 UTF-16 units (a character
 * outside the Basic Multilingual Plane counts twice), no "/" and no NUL, and not blank, "." or
 * ".." once trimmed. The name itself is sent as typed.
 */
export function isValidName(name: string): boolean {
  if (name.length === 0 || name.length > MAX_NAME_LENGTH) return false;
  if (name.includes('/') || name.includes('\0')) return false;
  const trimmed = name.trim();
  return trimmed !== '' && trimmed !== '.' && trimmed !== '..';
}

/** Index of the dot that starts the extension, or -1: a leading dot (".env") starts none. */
function extensionDot(name: string): number {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? dot : -1;
}

/** The extension with its dot in lower case (".pdf"), or null when the name has none. */
export function extensionOf(name: string): string | null {
  const dot = extensionDot(name);
  return dot === -1 ? null : name.slice(dot).toLowerCase();
}

/** How far the rename field preselects: the part before the extension, else the whole name. */
export function baseNameEnd(name: string): number {
  const dot = extensionDot(name);
  return dot === -1 ? name.length : dot;
}

/** The extension with its dot as written (".PNG"), or null when the name has none. */
function writtenExtension(name: string): string | null {
  const dot = extensionDot(name);
  return dot === -1 ? null : name.slice(dot);
}

/**
 * The two extensions as written when a rename changes the extension, null when it keeps it.
 * A change of case alone ("a.txt" → "a.TXT") keeps it.
 */
export function extensionChange(from: string, to: string): { from: string | null; to: string | null } | null {
  return extensionOf(from) === extensionOf(to) ? null : { from: writtenExtension(from), to: writtenExtension(to) };
}

const MAX_NAME_LENGTH = 255;

/**
 * Whether a folder or file name may be saved: not empty, at most 255 UTF-16 code units, no "/"
 * and no NUL, and once trimmed neither empty nor "." nor "..". The name is sent as typed.
 */
export function isValidEntryName(name: string): boolean {
  if (name.length === 0 || name.length > MAX_NAME_LENGTH) return false;
  if (name.includes('/') || name.includes('\0')) return false;
  const trimmed = name.trim();
  return trimmed !== '' && trimmed !== '.' && trimmed !== '..';
}

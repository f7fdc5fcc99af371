const UNITS = ['B', 'KB', 'MB', 'GB', 'TB'] as const;

/** A byte count for the upload card: whole bytes, else one decimal in KB up to TB ("1.5 KB"). */
export function formatUploadSize(bytes: number): string {
  if (!Number.isFinite(bytes) || bytes <= 0) return '0 B';
  // Counted rather than taken from a logarithm, which lands just below whole powers of 1024.
  let index = 0;
  while (index < UNITS.length - 1 && bytes >= 1024 ** (index + 1)) index += 1;
  if (index === 0) return `${bytes} B`;
  return `${(bytes / 1024 ** index).toFixed(1)} ${UNITS[index]}`;
}

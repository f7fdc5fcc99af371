import { useState } from 'react';

/** The storage object a signed address names: the address without its query (expiry, signature). */
export function storageObjectOf(url: string): string {
  const end = url.search(/[?#]/);
  return end === -1 ? url : url.slice(0, end);
}

/** A version's content as a viewer is made with it: `key` names the version and its storage object. */
export interface PreviewSource {
  key: string;
  url: string;
}

/**
 * The address a viewer is made with: the first one handed out for the version's storage object.
 * The cache asks for a fresh signed address now and then (a new expiry, the same bytes); the
 * viewer keeps the one it started with, so that a reader keeps their place.
 */
export function usePreviewSource(versionId: string, url: string | null): PreviewSource | null {
  const key = url === null ? null : `${versionId}:${storageObjectOf(url)}`;
  const [held, setHeld] = useState<PreviewSource | null>(null);
  if (key === null || url === null) return null;
  if (held?.key === key) return held;
  const source = { key, url };
  setHeld(source);
  return source;
}

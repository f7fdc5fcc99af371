import { fileCategoryOf } from '@/shared/uploads/file-types';

export type ViewerKind = 'image' | 'audio' | 'video' | 'pdf' | 'word' | 'markdown' | 'text' | 'none';

const WORD_MIME = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';

/** The viewer a version is shown in, from its category and MIME type; `none` for the no-preview card. */
export function viewerKindOf(name: string, mimeType: string): ViewerKind {
  const category = fileCategoryOf(name, mimeType);
  if (category === 'image' || category === 'audio' || category === 'video') return category;
  if (category !== 'document') return 'none';
  const type = mimeType.toLowerCase();
  if (type === 'application/pdf') return 'pdf';
  if (type === WORD_MIME) return 'word';
  if (type === 'text/markdown' || (type === 'text/plain' && name.toLowerCase().endsWith('.md'))) return 'markdown';
  if (type === 'text/plain') return 'text';
  return 'none';
}

/** Viewers with the zoom controls (and place pins). */
export function hasZoomControls(kind: ViewerKind): boolean {
  return kind === 'image' || kind === 'pdf';
}

import type { ReactNode } from 'react';
import { useT } from '@/foundation/base/use-t';
import { CONTENT_BOX, contentEn, contentNl } from './content-texts';
import type { ContentState } from './use-preview-content';

/** The loading and failure texts of the text-like viewers around their content. */
export function ContentFrame<T>({ state, children }: { state: ContentState<T>; children: (value: T) => ReactNode }) {
  const t = useT(contentEn, contentNl);
  if (state.status === 'loading') return <p className="p-6 text-sm text-muted-foreground">{t.loading}</p>;
  if (state.status === 'failed') return <p className="p-6 text-sm text-muted-foreground">{t.failed}</p>;
  // A stop in the Tab order, so that the keyboard can scroll the box.
  return (
    // eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex -- a scrolling region takes focus to scroll
    <div className={CONTENT_BOX} role="region" aria-label={t.preview} tabIndex={0}>
      {children(state.value)}
    </div>
  );
}

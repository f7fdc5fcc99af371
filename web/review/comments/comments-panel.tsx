import { useT } from '../../foundation/base/use-t';

const en = { title: 'Comments' };
const nl = { title: 'Reacties' };

export interface CommentsPanelProps {
  /** `card`: the admin's floating side card; `column`: the fixed side column of other roles. */
  layout: 'card' | 'column';
}

/** The comment threads of the shown version (read from `useFileReview` and `CommentSession`). */
export function CommentsPanel({ layout }: CommentsPanelProps) {
  const t = useT(en, nl);
  return (
    <section aria-label={t.title} data-layout={layout} className="flex min-h-0 flex-1 flex-col gap-2 p-4">
      <p className="text-sm text-muted-foreground">{t.title}</p>
    </section>
  );
}

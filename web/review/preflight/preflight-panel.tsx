import { useT } from '../../foundation/base/use-t';

const en = { title: 'Preflight' };
const nl = { title: 'Preflight' };

/** The findings of the shown version's check (read from `useFileReview` and `PreflightSession`). */
export function PreflightPanel() {
  const t = useT(en, nl);
  return (
    <section aria-label={t.title} className="flex min-h-0 flex-1 flex-col gap-2 p-4">
      <p className="text-sm text-muted-foreground">{t.title}</p>
    </section>
  );
}

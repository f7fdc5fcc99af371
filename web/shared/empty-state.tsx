import type { ReactNode } from 'react';

/** What a list shows when it has nothing to show. */
export function EmptyState({ title, text, action }: { title: string; text: string; action?: ReactNode }) {
  return (
    <div className="flex flex-col items-center gap-2 rounded-lg border border-dashed p-10 text-center">
      <p className="font-medium">{title}</p>
      <p className="text-sm text-muted-foreground">{text}</p>
      {action && <div className="pt-2">{action}</div>}
    </div>
  );
}

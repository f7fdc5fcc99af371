import { ConstructionIcon } from 'lucide-react';

/** A screen whose real content has not been built yet: its name and what it will hold. */
export function PlannedScreen({ title, description }: { title: string; description: string }) {
  return (
    <section className="flex flex-col gap-3">
      <h1 className="font-heading text-2xl font-semibold">{title}</h1>
      <div className="flex items-start gap-3 rounded-lg border border-dashed p-6 text-sm text-muted-foreground">
        <ConstructionIcon aria-hidden="true" className="size-5 shrink-0" />
        <p>{description}</p>
      </div>
    </section>
  );
}

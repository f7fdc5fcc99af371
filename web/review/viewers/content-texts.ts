import type { Dictionary } from '@/foundation/base/use-t';

export const contentEn = {
  loading: 'Loading...',
  failed: 'Could not load this preview.',
  preview: 'Preview',
};
export const contentNl: Dictionary<typeof contentEn> = {
  loading: 'Laden...',
  failed: 'Deze preview kon niet worden geladen.',
  preview: 'Voorbeeld',
};

/** The portal's typography for converted documents. */
export const DOCUMENT_TYPOGRAPHY =
  'text-sm leading-relaxed [&_h1]:mt-4 [&_h1]:mb-2 [&_h1]:text-2xl [&_h1]:font-semibold [&_h2]:mt-4 [&_h2]:mb-2 [&_h2]:text-xl [&_h2]:font-semibold [&_h3]:mt-3 [&_h3]:mb-2 [&_h3]:text-lg [&_h3]:font-semibold [&_p]:my-2 [&_a]:text-primary [&_a]:underline [&_ul]:my-2 [&_ul]:list-disc [&_ul]:pl-6 [&_ol]:my-2 [&_ol]:list-decimal [&_ol]:pl-6 [&_table]:my-3 [&_table]:border-collapse [&_td]:border [&_td]:px-2 [&_td]:py-1 [&_th]:border [&_th]:px-2 [&_th]:py-1 [&_th]:font-semibold [&_code]:rounded [&_code]:bg-muted [&_code]:px-1 [&_code]:font-mono [&_pre]:my-2 [&_pre]:overflow-x-auto [&_pre]:rounded-md [&_pre]:bg-muted [&_pre]:p-3';

/** A bordered box at most 70 % of the window tall that scrolls, with a focus ring. */
export const CONTENT_BOX =
  'mx-auto max-h-[70vh] w-full max-w-4xl overflow-auto rounded-lg border bg-background p-6 outline-none focus-visible:ring-2 focus-visible:ring-ring';

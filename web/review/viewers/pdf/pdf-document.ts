import { getDocument, GlobalWorkerOptions, type PDFDocumentProxy } from 'pdfjs-dist';
import { useEffect, useState } from 'react';

// The renderer's own worker script, bundled with the user interface and served from the same
// origin (the desktop host's private scheme, or the portal host) as a module worker.
GlobalWorkerOptions.workerSrc = new URL('pdfjs-dist/build/pdf.worker.min.mjs', import.meta.url).href;

export type PdfDocument = PDFDocumentProxy;

export type DocumentState = { status: 'loading' } | { status: 'failed' } | { status: 'ready'; document: PdfDocument };

/** Opens the document at `url`; a new address opens it afresh and the old one is closed. */
export function usePdfDocument(url: string): DocumentState {
  const [state, setState] = useState<{ url: string; document: DocumentState }>({
    url,
    document: { status: 'loading' },
  });
  useEffect(() => {
    const task = getDocument({ url });
    let closed = false;
    task.promise.then(
      (document) => {
        if (!closed) setState({ url, document: { status: 'ready', document } });
      },
      () => {
        if (!closed) setState({ url, document: { status: 'failed' } });
      },
    );
    return () => {
      closed = true;
      void task.destroy();
    };
  }, [url]);
  return state.url === url ? state.document : { status: 'loading' };
}

/** A page a link inside the document points to (from 1), or null when it names none. */
export async function linkTargetPage(document: PdfDocument, dest: unknown): Promise<number | null> {
  const explicit = typeof dest === 'string' ? await document.getDestination(dest) : dest;
  if (!Array.isArray(explicit) || explicit.length === 0) return null;
  const [target] = explicit as unknown[];
  if (typeof target === 'number') return target + 1;
  if (target && typeof target === 'object') {
    return (await document.getPageIndex(target as Parameters<PdfDocument['getPageIndex']>[0])) + 1;
  }
  return null;
}

export const clampPage = (page: number, pageCount: number) => Math.min(Math.max(1, Math.round(page)), pageCount);

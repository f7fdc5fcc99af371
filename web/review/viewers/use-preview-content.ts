import { useEffect, useState } from 'react';
import { fetchPreview } from './fetch-preview';

export type ContentState<T> = { status: 'loading' } | { status: 'failed' } | { status: 'ready'; value: T };

/** Fetches and converts a preview's content; a new address starts over. */
export function usePreviewContent<T>(url: string, convert: (response: Response) => Promise<T>): ContentState<T> {
  const [state, setState] = useState<{ url: string; content: ContentState<T> }>({
    url,
    content: { status: 'loading' },
  });
  useEffect(() => {
    const controller = new AbortController();
    fetchPreview(url, controller.signal)
      .then(convert)
      .then(
        (value) => setState({ url, content: { status: 'ready', value } }),
        () => {
          if (!controller.signal.aborted) setState({ url, content: { status: 'failed' } });
        },
      );
    return () => controller.abort();
    // The converter is fixed per viewer.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [url]);
  return state.url === url ? state.content : { status: 'loading' };
}

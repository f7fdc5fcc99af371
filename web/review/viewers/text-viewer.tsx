import { ContentFrame } from './content-frame';
import { usePreviewContent } from './use-preview-content';

const asText = (response: Response) => response.text();

/** Plain text as it is, wrapped. */
export function TextViewer({ url }: { url: string }) {
  const state = usePreviewContent(url, asText);
  return (
    <ContentFrame state={state}>
      {(text) => <pre className="font-mono text-sm whitespace-pre-wrap break-words">{text}</pre>}
    </ContentFrame>
  );
}

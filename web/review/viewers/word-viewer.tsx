import DOMPurify from 'dompurify';
import mammoth from 'mammoth';
import { ContentFrame } from './content-frame';
import { DOCUMENT_TYPOGRAPHY } from './content-texts';
import { usePreviewContent } from './use-preview-content';

const purifier = DOMPurify(window);
// Links in a document leave the app rather than replace it.
purifier.addHook('afterSanitizeAttributes', (node) => {
  if (node.tagName === 'A') {
    node.setAttribute('target', '_blank');
    node.setAttribute('rel', 'noopener noreferrer');
  }
});

/** Converted document HTML with everything that could run removed; links open outside. */
export function cleanDocumentHtml(html: string): string {
  return purifier.sanitize(html);
}

/** A Word document as HTML, cleaned of anything that could run. */
export async function wordToSafeHtml(bytes: ArrayBuffer): Promise<string> {
  const { value } = await mammoth.convertToHtml({ arrayBuffer: bytes });
  return cleanDocumentHtml(value);
}

const asHtml = async (response: Response) => wordToSafeHtml(await response.arrayBuffer());

export function WordViewer({ url }: { url: string }) {
  const state = usePreviewContent(url, asHtml);
  return (
    <ContentFrame state={state}>
      {(html) => <div className={DOCUMENT_TYPOGRAPHY} dangerouslySetInnerHTML={{ __html: html }} />}
    </ContentFrame>
  );
}

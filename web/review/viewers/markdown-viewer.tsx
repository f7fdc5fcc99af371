import Markdown, { defaultUrlTransform, type Components, type UrlTransform } from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { ContentFrame } from './content-frame';
import { DOCUMENT_TYPOGRAPHY } from './content-texts';
import { rehypeTaskListNames } from './task-list-names';
import { usePreviewContent } from './use-preview-content';

const en = { blocked: 'Remote image blocked', blockedWithAlt: 'Remote image blocked ({alt})', task: 'Task' };
const nl = {
  blocked: 'Externe afbeelding geblokkeerd',
  blockedWithAlt: 'Externe afbeelding geblokkeerd ({alt})',
  task: 'Taak',
};

const asText = (response: Response) => response.text();

const isDataAddress = (url: string) => url.trim().toLowerCase().startsWith('data:');

/** The renderer's address filter, except that an image keeps a `data:` source. */
export const markdownUrlTransform: UrlTransform = (url, key, node) =>
  key === 'src' && node.tagName === 'img' && isDataAddress(url) ? url : defaultUrlTransform(url);

function MarkdownImage({ src, alt }: { src?: string | Blob; alt?: string }) {
  const t = useT(en, nl);
  if (typeof src === 'string' && isDataAddress(src)) return <img src={src} alt={alt ?? ''} className="max-w-full" />;
  return (
    <span className="inline-block rounded border border-dashed px-2 py-0.5 text-xs text-muted-foreground">
      {alt ? formatMessage(t.blockedWithAlt, { alt }) : t.blocked}
    </span>
  );
}

const components: Components = {
  img: ({ src, alt }) => <MarkdownImage src={src} alt={alt} />,
  // Links leave the app; an address the filter emptied leaves plain text.
  a: ({ href, children }) =>
    href ? (
      <a href={href} target="_blank" rel="noopener noreferrer">
        {children}
      </a>
    ) : (
      <span>{children}</span>
    ),
};

/** Markdown with the GitHub extensions; raw HTML in the text is not rendered. */
export function MarkdownViewer({ url }: { url: string }) {
  const t = useT(en, nl);
  const state = usePreviewContent(url, asText);
  return (
    <ContentFrame state={state}>
      {(text) => (
        <div className={DOCUMENT_TYPOGRAPHY}>
          <Markdown
            remarkPlugins={[remarkGfm]}
            rehypePlugins={[[rehypeTaskListNames, t.task]]}
            urlTransform={markdownUrlTransform}
            components={components}
          >
            {text}
          </Markdown>
        </div>
      )}
    </ContentFrame>
  );
}

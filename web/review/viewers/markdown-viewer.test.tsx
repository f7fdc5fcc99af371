import { render } from '@testing-library/react';
import Markdown from 'react-markdown';
import { describe, expect, it } from 'vitest';
import { markdownUrlTransform } from './markdown-viewer';

describe('the Markdown address filter', () => {
  it.each([
    ['src', 'img', 'data:image/png;base64,AAAA', 'data:image/png;base64,AAAA'],
    ['href', 'a', 'javascript:alert(1)', ''],
    ['href', 'a', 'https://example.test/page', 'https://example.test/page'],
    ['href', 'a', 'data:text/html,<script>alert(1)</script>', ''],
    ['src', 'img', 'https://example.test/pic.png', 'https://example.test/pic.png'],
  ])('%s of %s %s → %s', (key, tagName, url, expected) => {
    const node = { type: 'element', tagName, properties: {}, children: [] } as Parameters<
      typeof markdownUrlTransform
    >[2];
    expect(markdownUrlTransform(url, key, node)).toBe(expected);
  });

  it('renders no raw HTML from the text', () => {
    const { container } = render(
      <Markdown urlTransform={markdownUrlTransform}>
        {'<script>window.hit = 1</script>\n\n<img src=x onerror="alert(1)">'}
      </Markdown>,
    );
    expect(container.querySelector('script, img')).toBeNull();
  });
});

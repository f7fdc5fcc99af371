import { render } from '@testing-library/react';
import Markdown from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { describe, expect, it } from 'vitest';
import { markdownUrlTransform } from './markdown-viewer';
import { rehypeTaskListNames } from './task-list-names';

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

describe('task-list checkboxes', () => {
  const namesOf = (text: string) => {
    const { container, unmount } = render(
      <Markdown remarkPlugins={[remarkGfm]} rehypePlugins={[[rehypeTaskListNames, 'Task']]}>
        {text}
      </Markdown>,
    );
    const names = [...container.querySelectorAll('input[type=checkbox]')].map((box) => box.getAttribute('aria-label'));
    unmount();
    return names;
  };

  it.each([
    ['a tight list', '- [x] Send the **proofs**\n- [ ] Book the `studio`', ['Send the proofs', 'Book the studio']],
    ['a loose list', '- [ ] First\n\n- [x] Second', ['First', 'Second']],
    ['nested items, each by its own text', '- [ ] Outer\n  - [x] Inner', ['Outer', 'Inner']],
    ['an item with a picture only', '- [ ] ![](data:image/png;base64,AAAA)\n- [x] Done', ['Task', 'Done']],
  ])('are named after their item in %s', (_, text, names) => {
    expect(namesOf(text)).toEqual(names);
  });

  it('leaves other lists alone', () => {
    const { container } = render(
      <Markdown remarkPlugins={[remarkGfm]} rehypePlugins={[[rehypeTaskListNames, 'Task']]}>
        {'- plain\n- [link](https://example.test)'}
      </Markdown>,
    );
    expect(container.querySelector('[aria-label]')).toBeNull();
  });
});

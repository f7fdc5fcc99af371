import type { Element, ElementContent, Root, RootContent } from 'hast';

const LISTS = new Set(['ul', 'ol']);

const isElement = (node: RootContent): node is Element => node.type === 'element';

/** The item's own text: what a nested list holds belongs to that list's items. */
function ownText(node: ElementContent): string {
  if (node.type === 'text') return node.value;
  if (!isElement(node) || LISTS.has(node.tagName)) return '';
  return node.children.map(ownText).join('');
}

function ownCheckbox(node: Element): Element | undefined {
  for (const child of node.children) {
    if (!isElement(child) || LISTS.has(child.tagName)) continue;
    if (child.tagName === 'input' && child.properties.type === 'checkbox') return child;
    const nested = ownCheckbox(child);
    if (nested) return nested;
  }
  return undefined;
}

function isTaskItem(node: Element): boolean {
  const classes = node.properties.className;
  return node.tagName === 'li' && Array.isArray(classes) && classes.includes('task-list-item');
}

function nameTaskCheckboxes(node: Root | Element, fallback: string): void {
  for (const child of node.children) {
    if (!isElement(child)) continue;
    if (isTaskItem(child)) {
      const checkbox = ownCheckbox(child);
      if (checkbox) {
        const text = child.children.map(ownText).join('').replace(/\s+/g, ' ').trim();
        checkbox.properties.ariaLabel = text || fallback;
      }
    }
    nameTaskCheckboxes(child, fallback);
  }
}

/**
 * A rendering step that names the checkbox of each task-list item after the item's text (or
 * `fallback` for an item without text): the renderer draws the box apart from its text, unnamed.
 */
export function rehypeTaskListNames(fallback: string) {
  return (tree: Root) => nameTaskCheckboxes(tree, fallback);
}

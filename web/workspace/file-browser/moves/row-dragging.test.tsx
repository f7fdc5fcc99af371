import { renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { Crumb } from '@/shared/portal-breadcrumb';
import { useCrumbDropTargets } from './row-dragging';

const CRUMBS: Crumb[] = [
  { label: 'All files', to: '/files' },
  { label: 'Spring campaign', to: '/files/f1' },
  { label: 'Drafts' },
];

function markedCrumbs() {
  let renders = 0;
  const hook = renderHook(() => {
    renders += 1;
    return useCrumbDropTargets()(CRUMBS, [null, 'f1', 'f2']);
  });
  return { hook, renders: () => renders };
}

describe('crumbs as drop targets', () => {
  it('makes the crumbs that lead somewhere targets, the first standing for the top level', () => {
    const { hook } = markedCrumbs();
    const { crumbs, drops } = hook.result.current;
    expect(drops.zones.map(({ id, folderId, label }) => ({ id, folderId, label }))).toEqual([
      { id: 'crumb:0:', folderId: null, label: 'All files' },
      { id: 'crumb:1:f1', folderId: 'f1', label: 'Spring campaign' },
    ]);
    expect(crumbs.map((crumb) => crumb.drop?.over)).toEqual([false, false, undefined]);
  });

  it.each([
    ['the crumb mounts first', true],
    ['the target registers first', false],
  ])('hands the crumb element to its target when %s, without re-rendering', (_, crumbFirst) => {
    const { hook, renders } = markedCrumbs();
    const { crumbs, drops } = hook.result.current;
    const element = document.createElement('li');
    const seen: (HTMLElement | null)[] = [];
    const rendersBefore = renders();

    if (crumbFirst) crumbs[1]!.drop!.ref(element);
    const detach = drops.zones[1]!.attach((node) => seen.push(node));
    if (!crumbFirst) crumbs[1]!.drop!.ref(element);
    expect(seen.at(-1)).toBe(element);

    crumbs[1]!.drop!.ref(null);
    expect(seen.at(-1)).toBeNull();
    detach();
    const handed = seen.length;
    crumbs[1]!.drop!.ref(element);
    expect(seen).toHaveLength(handed);
    expect(renders()).toBe(rendersBefore);
  });

  it('keeps the same ref and attach for a crumb across renders, so nothing registers again', () => {
    const { hook } = markedCrumbs();
    const first = hook.result.current;
    hook.rerender();
    const second = hook.result.current;
    expect(second.crumbs[0]!.drop!.ref).toBe(first.crumbs[0]!.drop!.ref);
    expect(second.drops.zones[0]!.attach).toBe(first.drops.zones[0]!.attach);
  });
});

import { act, cleanup, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import { queryKeys } from '@/api/query-keys';
import { reportError } from '@/foundation/base/error-reporting';
import type { ShownVersion } from '@/review/file-page/review-types';
import { renderInPortal } from '@/testing/render-in-portal';
import { FilePreview } from './file-preview';

vi.mock('@/foundation/base/error-reporting', () => ({ reportError: vi.fn() }));
// A renderer that cannot take the document throws while rendering, as a broken file makes it do.
vi.mock('react-markdown', () => ({
  default: ({ children }: { children: string }) => {
    if (children.includes('BROKEN')) throw new Error('the renderer gave up');
    return <p>{children}</p>;
  },
  defaultUrlTransform: (url: string) => url,
}));

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.mocked(reportError).mockClear();
});

const versionOf = (name: string, mimeType: string): ShownVersion => ({
  id: 'v-1',
  versionNumber: 1,
  name,
  mimeType,
  sizeBytes: 100,
  shareStatus: 'draft',
  reviewDecision: null,
  uploaderRole: 'admin',
});

/** The preview of a version whose content is `text`, with the signed address answers given in turn. */
function showPreview(version: ShownVersion, text: string, addresses: string[]) {
  let answer = 0;
  const addressed = vi.spyOn(apiClient, 'getFileVersionPreviewUrl').mockImplementation(async () => ({
    url: addresses[Math.min(answer++, addresses.length - 1)] as string,
  }));
  const fetched = vi.spyOn(globalThis, 'fetch').mockImplementation(async () => new Response(text));
  const rendered = renderInPortal(
    <FilePreview
      version={version}
      overlays={{}}
      zoom={100}
      onZoomChange={() => {}}
      page={1}
      onPageChange={() => {}}
      onPageCount={() => {}}
      viewMode="paginated"
      onToggleViewMode={() => {}}
      continuous={{ current: null }}
      onDownload={() => {}}
      onPanningChange={() => {}}
    />,
  );
  return { ...rendered, fetched, addressed };
}

const signed = (object: string, expires: number) =>
  `https://studio.test/storage/${object}?expires=${expires}&signature=s${expires}`;

describe('the file preview', () => {
  it('shows the no-preview card, and reports, when a document throws while rendering', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    showPreview(versionOf('notes.md', 'text/markdown'), '# BROKEN', [signed('o-1', 1)]);
    // The Markdown viewer is a module of its own, loaded on first use.
    expect(await screen.findByText('No preview available', undefined, { timeout: 15_000 })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Download' })).toBeTruthy();
    expect(reportError).toHaveBeenCalledWith(expect.objectContaining({ message: 'the renderer gave up' }));
  });

  it.each([
    ['a re-issued address of the same bytes keeps the viewer', 'o-1', 1],
    ['an address of other bytes loads them', 'o-2', 2],
  ])('%s', async (_case, nextObject, fetches) => {
    const { queryClient, fetched, addressed } = showPreview(versionOf('notes.txt', 'text/plain'), 'Plain words', [
      signed('o-1', 1),
      signed(nextObject, 2),
    ]);
    await screen.findByText('Plain words');
    await act(() => queryClient.invalidateQueries({ queryKey: queryKeys.fileVersionPreviewUrl('v-1') }));
    await waitFor(() => expect(addressed).toHaveBeenCalledTimes(2));
    await waitFor(() => expect(fetched).toHaveBeenCalledTimes(fetches));
    expect(fetched.mock.calls.at(-1)?.[0]).toBe(signed(nextObject, fetches));
    expect(await screen.findByText('Plain words')).toBeTruthy();
  });
});

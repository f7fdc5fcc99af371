import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createRef, useImperativeHandle, type Ref } from 'react';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Folder, FolderContents } from '@/api/records/files';
import { LocaleProvider } from '@/foundation/base/locale-provider';
import type { FolderUploadServer } from './folder-upload-run';
import type { FolderUploadTree } from './folder-upload-tree';
import { uploadGateEn } from './upload-gate';
import type { UploadQueueItem } from './upload-item';
import { UploadQuestionDialogs, UploadQuestions, UploadQuestionsProvider } from './upload-questions';
import { useFolderUpload } from './use-folder-upload';

vi.mock('sonner', () => ({ toast: { error: vi.fn(), success: vi.fn() } }));
const server = vi.hoisted(() => ({
  listFolderContents: vi.fn<FolderUploadServer['listFolderContents']>(),
  createFolder: vi.fn<FolderUploadServer['createFolder']>(),
  archiveFolder: vi.fn<FolderUploadServer['archiveFolder']>(),
  archiveFile: vi.fn<FolderUploadServer['archiveFile']>(),
}));
vi.mock('@/api/api-client', () => ({ apiClient: server }));

const folder = (id: string, name: string): Folder => ({ id, name, isHome: false, clientId: null, projectId: null });
const pdf = (name: string) => new File(['%PDF'], name, { type: 'application/pdf' });

let queryClient: QueryClient;
const enqueue = vi.fn<(items: readonly UploadQueueItem[]) => void>();

beforeEach(() => {
  vi.clearAllMocks();
  queryClient = new QueryClient();
  // The destination already holds "A" and "B", both empty.
  const listings: Record<string, FolderContents> = {
    dest: { folders: [folder('a', 'A'), folder('b', 'B')], files: [] },
    a: { folders: [], files: [] },
    b: { folders: [], files: [] },
  };
  server.listFolderContents.mockImplementation((id) => Promise.resolve(listings[id ?? '']!));
});
afterEach(cleanup);

type FolderUpload = ReturnType<typeof useFolderUpload>;

function Screen({ ref }: { ref: Ref<FolderUpload> }) {
  const upload = useFolderUpload({
    destinationFolderId: () => 'dest',
    scope: 'all',
    enqueue,
    gateTexts: uploadGateEn,
  });
  useImperativeHandle(ref, () => upload);
  return upload.folderInput;
}

/**
 * Renders a screen using the folder upload, beside the questions as the application's root has
 * them, and hands back its controls and a way to leave the screen.
 */
function renderScreen(): FolderUpload & { leaveScreen: () => void } {
  const ref = createRef<FolderUpload>();
  const questions = new UploadQuestions();
  const page = (screenShown: boolean) => (
    <QueryClientProvider client={queryClient}>
      <LocaleProvider user={null}>
        <UploadQuestionsProvider questions={questions}>
          {screenShown && <Screen ref={ref} />}
          <UploadQuestionDialogs />
        </UploadQuestionsProvider>
      </LocaleProvider>
    </QueryClientProvider>
  );
  const { rerender } = render(page(true));
  return { ...ref.current!, leaveScreen: () => rerender(page(false)) };
}

const tree = (...names: string[]): FolderUploadTree => ({
  looseFiles: [],
  folders: names.map((name) => ({ name, files: [pdf(`${name}.pdf`)], folders: [] })),
});

describe('the folder upload of a screen', () => {
  it('asks its overwrite questions one at a time; Escape declines, and the run ends with its notice and refresh', async () => {
    const invalidate = vi.spyOn(queryClient, 'invalidateQueries');
    const upload = renderScreen();
    const run = upload.handleFolderDropped(tree('A', 'B'));

    await screen.findByRole('heading', { name: '"A" already exists — overwrite it?' });
    expect(screen.getAllByRole('dialog')).toHaveLength(1);
    await userEvent.keyboard('{Escape}');
    await screen.findByRole('heading', { name: '"B" already exists — overwrite it?' });
    await userEvent.click(screen.getByRole('button', { name: 'Overwrite' }));
    await run;

    expect(enqueue.mock.calls.flatMap(([items]) => items.map((item) => item.folderId))).toEqual(['b']);
    expect(toast.error).toHaveBeenCalledWith('"A" was skipped because it already exists.');
    expect(invalidate.mock.calls.map(([filters]) => filters?.queryKey)).toEqual([
      ['files', 'flat', 'all'],
      ['files', 'folder', 'dest'],
    ]);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('keeps asking after the screen has gone, and the run still gives its report', async () => {
    server.createFolder.mockResolvedValue(folder('c', 'C'));
    const upload = renderScreen();
    const run = upload.handleFolderDropped(tree('A', 'C'));
    await screen.findByRole('heading', { name: '"A" already exists — overwrite it?' });
    upload.leaveScreen();
    await userEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    await run;
    expect(server.createFolder).toHaveBeenCalledWith({ name: 'C', parentFolderId: 'dest' });
    expect(enqueue.mock.calls.flatMap(([items]) => items.map((item) => item.folderId))).toEqual(['c']);
    expect(vi.mocked(toast.error).mock.calls).toEqual([['"A" was skipped because it already exists.']]);
  });

  it('tells the user when the run breaks off', async () => {
    server.listFolderContents.mockResolvedValue({ error: { code: 'folder_not_found' } });
    const upload = renderScreen();
    await upload.handleFolderDropped(tree('C'));
    expect(vi.mocked(toast.error).mock.calls).toEqual([
      ['Something went wrong uploading this folder — some items may be missing.'],
    ]);
  });

  it('says so when the chosen folder is empty, and does nothing else', async () => {
    renderScreen();
    fireEvent.change(screen.getByTestId('upload-folder-input'), { target: { files: [] } });
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith('That folder is empty — nothing to upload.'));
    expect(server.listFolderContents).not.toHaveBeenCalled();
  });

  it('reports a dropped folder it cannot read', async () => {
    const upload = renderScreen();
    const unreadable = {
      isFile: false,
      isDirectory: true,
      name: 'Broken',
      createReader: () => ({
        readEntries: (_: unknown, failure?: (error: unknown) => void) => failure?.(new Error('gone')),
      }),
    };
    await upload.handleEntriesDropped([unreadable]);
    expect(toast.error).toHaveBeenCalledWith('Something went wrong uploading this folder — some items may be missing.');
    expect(server.listFolderContents).not.toHaveBeenCalled();
  });
});

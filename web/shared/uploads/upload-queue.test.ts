import { toast } from 'sonner';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { ApiResult } from '@/api/api-error';
import type { UploadTicket } from '@/api/records/files';
import type { TransferOutcome } from './send-file-bytes';
import { UploadCardController, UploadCardStore } from './upload-card-store';
import { newUploadItem, type UploadQueueItem } from './upload-item';
import { uploadOneFile, type UploadApi } from './upload-one-file';
import { UploadQueue } from './upload-queue';

vi.mock('sonner', () => ({ toast: { error: vi.fn(), success: vi.fn() } }));
vi.mock('@/foundation/base/error-reporting', () => ({ reportError: vi.fn() }));

beforeEach(() => vi.clearAllMocks());

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

const ticketFor = (name: string): UploadTicket => ({
  uploadUrl: `https://storage.test/${name}`,
  method: 'PUT',
  headers: { 'content-type': 'application/pdf' },
  fileId: `file-${name}`,
  fileVersionId: `version-${name}`,
  storageKey: `key-${name}`,
});

/**
 * A server and storage that answer when the test says so. Every call is logged in order;
 * `hold` makes the named step of the named file wait for `release`.
 */
function fakeBackend() {
  const log: string[] = [];
  const held = new Map<string, ReturnType<typeof deferred<void>>>();
  const failures = new Map<string, unknown>();
  const gate = async (step: string) => {
    const hold = held.get(step);
    if (hold) await hold.promise;
  };
  const api: UploadApi = {
    requestFileUploadUrl: async (fields) => {
      log.push(`ticket ${fields.fileName}`);
      await gate(`ticket ${fields.fileName}`);
      const failure = failures.get(`ticket ${fields.fileName}`);
      if (failure) return failure as ApiResult<UploadTicket>;
      return ticketFor(fields.fileName);
    },
    confirmFileUpload: async (fields) => {
      log.push(`confirm ${fields.fileName}`);
      await gate(`confirm ${fields.fileName}`);
      return {};
    },
  };
  const send = async (
    ticket: Pick<UploadTicket, 'uploadUrl'>,
    _file: Blob,
    onProgress: (a: number, b: number) => void,
    signal: AbortSignal,
  ): Promise<TransferOutcome> => {
    const name = ticket.uploadUrl.split('/').pop()!;
    if (signal.aborted) return 'cancelled';
    log.push(`send ${name}`);
    onProgress(5, 10);
    const transfer = gate(`send ${name}`);
    const aborted = new Promise<'cancelled'>((resolve) => signal.addEventListener('abort', () => resolve('cancelled')));
    const outcome = await Promise.race([
      transfer.then(() => (failures.has(`send ${name}`) ? 'failed' : 'ok') as TransferOutcome),
      aborted,
    ]);
    return outcome;
  };
  return {
    log,
    api,
    send,
    hold(step: string) {
      const hold = deferred<void>();
      held.set(step, hold);
      return () => hold.resolve();
    },
    fail(step: string, answer: unknown = {}) {
      failures.set(step, answer);
    },
  };
}

const fileNamed = (name: string, size = 10) => new File(['x'.repeat(size)], name, { type: 'application/pdf' });

function makeQueue(backend = fakeBackend(), locale: 'en' | 'nl' = 'en') {
  const refreshed: UploadQueueItem[] = [];
  const versionsRefreshed: string[] = [];
  const card = new UploadCardStore();
  const cardStates: string[] = [];
  card.subscribe(() => {
    const state = card.getSnapshot();
    cardStates.push(
      state.phase === 'uploading'
        ? `${state.active?.fileName} [${state.queued.map((q) => q.fileName).join(',')}]`
        : 'hidden',
    );
  });
  const queue = new UploadQueue({
    invalidateFolderContents: (item) => void refreshed.push(item),
    invalidateFileVersions: (fileId) => void versionsRefreshed.push(fileId),
    locale: () => locale,
    uploadOne: (item, onProgress, signal) =>
      uploadOneFile(item, { api: backend.api, send: backend.send }, onProgress, signal),
    makeCardController: (actions, currentLocale) => new UploadCardController(actions, currentLocale, card),
  });
  return { queue, backend, refreshed, versionsRefreshed, card, cardStates };
}

const drained = (queue: UploadQueue) =>
  new Promise<void>((resolve) => {
    if (!queue.isUploading()) return resolve();
    const stop = queue.subscribe(() => {
      if (!queue.isUploading()) {
        stop();
        resolve();
      }
    });
  });

const items = (...names: string[]) => names.map((name) => newUploadItem(fileNamed(name), { folderId: 'folder-1' }));

describe('the upload queue', () => {
  it('uploads one file at a time in order and ends the batch with one summary', async () => {
    const { queue, backend, refreshed, cardStates } = makeQueue();
    queue.enqueue(items('a.pdf', 'b.pdf'));
    queue.enqueue(items('c.pdf'));
    expect(queue.isUploading()).toBe(true);
    await drained(queue);
    expect(backend.log).toEqual([
      'ticket a.pdf',
      'send a.pdf',
      'confirm a.pdf',
      'ticket b.pdf',
      'send b.pdf',
      'confirm b.pdf',
      'ticket c.pdf',
      'send c.pdf',
      'confirm c.pdf',
    ]);
    expect(refreshed.map((item) => item.file.name)).toEqual(['a.pdf', 'b.pdf', 'c.pdf']);
    expect(vi.mocked(toast.success).mock.calls).toEqual([['3 files uploaded']]);
    expect(cardStates).toContain('a.pdf [b.pdf,c.pdf]');
    expect(cardStates.at(-1)).toBe('hidden');
  });

  it.each([
    ['en', 'brief.pdf uploaded'],
    ['nl', 'brief.pdf geüpload'],
  ] as const)('names the one file of a batch of one (%s)', async (locale, notice) => {
    const { queue } = makeQueue(fakeBackend(), locale);
    queue.enqueue(items('brief.pdf'));
    await drained(queue);
    expect(vi.mocked(toast.success).mock.calls).toEqual([[notice]]);
  });

  it('shows the card only once the first item starts', async () => {
    const backend = fakeBackend();
    const release = backend.hold('ticket a.pdf');
    const { queue, card } = makeQueue(backend);
    queue.enqueue(items('a.pdf'));
    expect(card.getSnapshot().phase).toBe('uploading');
    expect(card.getSnapshot().active).toEqual({ fileName: 'a.pdf', loaded: 0, total: 10 });
    release();
    await drained(queue);
  });

  describe('cancelling', () => {
    it.each([
      ['while the ticket is asked for', 'ticket a.pdf', ['ticket a.pdf']],
      ['during the transfer', 'send a.pdf', ['ticket a.pdf', 'send a.pdf']],
    ])('the active item %s: never confirmed, the next one starts', async (_when, step, seen) => {
      const backend = fakeBackend();
      const release = backend.hold(step);
      const { queue, refreshed } = makeQueue(backend);
      queue.enqueue(items('a.pdf', 'b.pdf'));
      await vi.waitFor(() => expect(backend.log).toContain(step));
      queue.cancelActive();
      release();
      await drained(queue);
      expect(backend.log).toEqual([...seen, 'ticket b.pdf', 'send b.pdf', 'confirm b.pdf']);
      expect(refreshed.map((item) => item.file.name)).toEqual(['b.pdf']);
      expect(vi.mocked(toast.success).mock.calls).toEqual([['b.pdf uploaded']]);
      expect(toast.error).not.toHaveBeenCalled();
    });

    it('after the confirmation was sent does not stop the item', async () => {
      const backend = fakeBackend();
      const release = backend.hold('confirm a.pdf');
      const { queue } = makeQueue(backend);
      queue.enqueue(items('a.pdf'));
      await vi.waitFor(() => expect(backend.log).toContain('confirm a.pdf'));
      queue.cancelActive();
      release();
      await drained(queue);
      expect(vi.mocked(toast.success).mock.calls).toEqual([['a.pdf uploaded']]);
    });

    it('a waiting item takes it off the card and it never starts; an all-cancelled batch has no summary', async () => {
      const backend = fakeBackend();
      const release = backend.hold('send a.pdf');
      const { queue, card } = makeQueue(backend);
      const batch = items('a.pdf', 'b.pdf');
      const second = batch[1]!;
      const waited = queue.enqueueAndWait(batch);
      await vi.waitFor(() => expect(backend.log).toContain('send a.pdf'));
      expect(card.getSnapshot().queued.map((item) => item.fileName)).toEqual(['b.pdf']);
      card.getSnapshot().cancelPending(second.id);
      expect(card.getSnapshot().queued).toEqual([]);
      card.getSnapshot().cancelActive();
      release();
      await waited;
      await drained(queue);
      expect(backend.log).toEqual(['ticket a.pdf', 'send a.pdf']);
      expect(toast.success).not.toHaveBeenCalled();
      expect(card.getSnapshot().phase).toBe('hidden');
    });
  });

  describe('failures', () => {
    it.each([
      ['the ticket is refused', 'ticket a.pdf', { error: { code: 'storage_limit_exceeded', limitBytes: 1 } }],
      ['the transfer fails', 'send a.pdf', undefined],
    ])('when %s: one notice, the batch goes on', async (_case, step, answer) => {
      const backend = fakeBackend();
      backend.fail(step, answer);
      const { queue } = makeQueue(backend);
      await queue.enqueueAndWait(items('a.pdf', 'b.pdf'));
      await drained(queue);
      expect(backend.log).not.toContain('confirm a.pdf');
      expect(backend.log).toContain('confirm b.pdf');
      expect(toast.error).toHaveBeenCalledTimes(1);
      expect(vi.mocked(toast.success).mock.calls).toEqual([['b.pdf uploaded']]);
    });

    it('an exception in a step, or an error code without a message, shows the internal error', async () => {
      const backend = fakeBackend();
      backend.api.requestFileUploadUrl = () => Promise.reject(new TypeError('boom'));
      backend.api.confirmFileUpload = () => Promise.resolve({ error: { code: 'not_a_known_code' as never } });
      const { queue } = makeQueue(backend);
      await queue.enqueueAndWait(items('a.pdf'));
      backend.api.requestFileUploadUrl = () => Promise.resolve(ticketFor('b.pdf'));
      await queue.enqueueAndWait(items('b.pdf'));
      expect(vi.mocked(toast.error).mock.calls).toEqual([
        ['Something went wrong. Please try again.'],
        ['Something went wrong. Please try again.'],
      ]);
      expect(toast.success).not.toHaveBeenCalled();
      expect(queue.isUploading()).toBe(false);
    });
  });

  it('sends exactly the item’s fields and refreshes the versions of a new version', async () => {
    const backend = fakeBackend();
    const requested = vi.spyOn(backend.api, 'requestFileUploadUrl');
    const confirmed = vi.spyOn(backend.api, 'confirmFileUpload');
    const { queue, versionsRefreshed } = makeQueue(backend);
    const file = fileNamed('a.pdf');
    await queue.enqueueAndWait([
      newUploadItem(file, { fileId: 'existing' }),
      newUploadItem(file, { folderId: 'folder-1', replacesFileId: 'old', fileName: 'a.pdf' }),
      newUploadItem(file, { fileName: 'a (1).pdf' }),
    ]);
    expect(requested.mock.calls.map(([fields]) => fields)).toEqual([
      { contentType: 'application/pdf', fileName: 'a.pdf', fileId: 'existing' },
      { contentType: 'application/pdf', fileName: 'a.pdf', folderId: 'folder-1', replacesFileId: 'old' },
      { contentType: 'application/pdf', fileName: 'a (1).pdf' },
    ]);
    expect(confirmed.mock.calls[1]?.[0]).toEqual({
      contentType: 'application/pdf',
      fileName: 'a.pdf',
      folderId: 'folder-1',
      replacesFileId: 'old',
      fileId: 'file-a.pdf',
      fileVersionId: 'version-a.pdf',
      storageKey: 'key-a.pdf',
    });
    expect(versionsRefreshed).toEqual(['existing']);
  });
});

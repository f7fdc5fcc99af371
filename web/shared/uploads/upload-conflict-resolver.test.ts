import { describe, expect, it } from 'vitest';
import type { FolderContents, PortalFile } from '@/api/records/files';
import {
  conflictOptions,
  UploadConflictResolver,
  type UploadConflictResolverOptions,
} from './upload-conflict-resolver';
import type { UploadQueueItem } from './upload-item';

const listed = (name: string, uploadedByRole: 'admin' | 'client' = 'admin', id = `id-${name}`) =>
  ({ id, name, uploadedByRole }) as PortalFile;

/** A queue whose uploads end when the test says so, and a folder listing the test edits. */
function setUp(files: PortalFile[], options: Partial<UploadConflictResolverOptions> = {}) {
  const listing: FolderContents = { folders: [], files };
  const sent: UploadQueueItem[] = [];
  const endings = new Map<string, () => void>();
  let reads = 0;
  const resolver = new UploadConflictResolver({
    readListing: (folderId) => {
      reads += 1;
      expect(folderId).toBe('dest');
      return Promise.resolve(listing);
    },
    enqueueAndWait: ([item]) => {
      sent.push(item!);
      return new Promise((resolve) => endings.set(item!.id, resolve));
    },
    isAdmin: true,
    ...options,
  });
  const ticks = () => new Promise((resolve) => setTimeout(resolve, 0));
  return {
    resolver,
    sent,
    listing,
    reads: () => reads,
    ticks,
    /** Ends the upload of the n-th item sent; a success shows its file in the listing. */
    end: async (index: number, succeeded = true) => {
      const item = sent[index]!;
      if (succeeded) listing.files.push(listed(item.fileName ?? item.file.name));
      endings.get(item.id)!();
      await ticks();
    },
  };
}

const pdf = (name: string) => new File(['%PDF'], name, { type: 'application/pdf' });
const shape = (item: UploadQueueItem) => {
  const { id: _id, file, ...rest } = item;
  return { file: file.name, ...rest };
};

describe('the conflict resolver', () => {
  it('sends free names at once without waiting for their uploads', async () => {
    const { resolver, sent } = setUp([listed('other.pdf')]);
    await resolver.enqueueResolvingCollisions([pdf('a.pdf'), pdf('b.pdf')], () => 'dest');
    expect(sent.map(shape)).toEqual([
      { file: 'a.pdf', folderId: 'dest' },
      { file: 'b.pdf', folderId: 'dest' },
    ]);
  });

  it('holds a second file of the same name until the first has ended, then asks', async () => {
    const { resolver, sent, end, ticks } = setUp([]);
    const batch = resolver.enqueueResolvingCollisions([pdf('a.pdf'), pdf('a.pdf')], 'dest');
    await ticks();
    expect(sent).toHaveLength(1);
    expect(resolver.getConflicts()).toHaveLength(0);
    await end(0);
    expect(resolver.getConflicts().map((conflict) => conflict.match.name)).toEqual(['a.pdf']);
    resolver.getConflicts()[0]!.choose('keep-both');
    await ticks();
    expect(sent.map(shape)[1]).toEqual({ file: 'a.pdf', folderId: 'dest', fileName: 'a (1).pdf' });
    await end(1);
    await batch;
  });

  it.each([
    ['replace', { file: 'a.pdf', folderId: 'dest', replacesFileId: 'id-a.pdf' }],
    ['add-version', { file: 'a.pdf', fileId: 'id-a.pdf' }],
    ['keep-both', { file: 'a.pdf', folderId: 'dest', fileName: 'a (2).pdf' }],
  ] as const)('%s sends the right item and waits for its upload before the next file', async (choice, expected) => {
    const { resolver, sent, end, ticks } = setUp([listed('a.pdf'), listed('a (1).pdf', 'client')]);
    const batch = resolver.enqueueResolvingCollisions([pdf('a.pdf'), pdf('b.pdf')], 'dest');
    await ticks();
    resolver.getConflicts()[0]!.choose(choice);
    await ticks();
    expect(sent.map(shape)).toEqual([expected]);
    await end(0);
    await batch;
    expect(sent.map(shape)[1]).toEqual({ file: 'b.pdf', folderId: 'dest' });
  });

  it('asks conflicts one at a time; cancelling drops only that file', async () => {
    const { resolver, sent, ticks } = setUp([listed('a.pdf'), listed('b.pdf')]);
    const batch = resolver.enqueueResolvingCollisions([pdf('a.pdf'), pdf('b.pdf'), pdf('c.pdf')], 'dest');
    await ticks();
    expect(resolver.getConflicts().map((conflict) => conflict.file.name)).toEqual(['a.pdf']);
    resolver.getConflicts()[0]!.choose(null);
    await ticks();
    expect(resolver.getConflicts().map((conflict) => conflict.file.name)).toEqual(['b.pdf']);
    resolver.getConflicts()[0]!.choose(null);
    await batch;
    expect(sent.map(shape)).toEqual([{ file: 'c.pdf', folderId: 'dest' }]);
  });

  it('counts only the candidates the screen leaves, but Keep both avoids every name', async () => {
    const notByClients = (files: readonly PortalFile[]) => files.filter((file) => file.uploadedByRole !== 'client');
    const { resolver, sent, end, ticks } = setUp([listed('a.pdf', 'client'), listed('b.pdf', 'client')], {
      filterCollisionCandidates: notByClients,
    });
    await resolver.enqueueResolvingCollisions([pdf('a.pdf')], 'dest');
    expect(resolver.getConflicts()).toHaveLength(0);
    await end(0);

    const everything = setUp([listed('b.pdf', 'client')]);
    const batch = everything.resolver.enqueueResolvingCollisions([pdf('b.pdf')], 'dest');
    await ticks();
    expect(everything.resolver.getConflicts()[0]!.options).toEqual(['keep-both']);
    everything.resolver.getConflicts()[0]!.choose('replace');
    await batch;
    expect(everything.sent).toHaveLength(0);
    expect(sent.map(shape)).toEqual([{ file: 'a.pdf', folderId: 'dest' }]);
  });

  it('compares names exactly, case included', async () => {
    const { resolver, sent } = setUp([listed('A.pdf')]);
    await resolver.enqueueResolvingCollisions([pdf('a.pdf')], 'dest');
    expect(sent.map(shape)).toEqual([{ file: 'a.pdf', folderId: 'dest' }]);
  });
});

describe('conflictOptions', () => {
  it.each([
    ['admin', true, ['replace', 'add-version', 'keep-both']],
    ['client', true, ['keep-both']],
    ['client', false, ['replace', 'add-version', 'keep-both']],
    ['admin', false, ['keep-both']],
  ] as const)('a match uploaded by %s, uploader on the agency side %s', (role, isAdmin, expected) => {
    expect(conflictOptions({ uploadedByRole: role }, isAdmin)).toEqual(expected);
  });
});

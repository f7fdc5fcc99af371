import { describe, expect, it, vi } from 'vitest';
import type { ApiResult } from '@/api/api-error';
import { NetworkError } from '@/api/network-error';
import type { BulkShareResult, ShareTarget } from '@/api/records/sharing';
import { bulkShareErrorLines, bulkShareSummary, collectShareTargets, mergeShareTargets } from './bulk-share';

vi.mock('@/foundation/base/error-reporting', () => ({ reportError: vi.fn() }));

const target = (fileVersionId: string, name = `${fileVersionId}.pdf`, fileId = `f-${fileVersionId}`): ShareTarget => ({
  fileId,
  fileVersionId,
  name,
});

const texts = {
  shared: '{count} shared',
  alreadyShared: '{count} already shared',
  errors: '{count} error(s)',
  couldNotShare: "couldn't be shared",
};

describe('merging targets', () => {
  it('keeps a version found twice once, at its first place, with the later values', () => {
    const merged = mergeShareTargets([target('a'), target('b'), target('a', 'renamed.pdf'), target('c')]);
    expect(merged).toEqual([target('a', 'renamed.pdf'), target('b'), target('c')]);
  });
});

describe('collecting a selection', () => {
  type Answers = Record<string, () => Promise<ApiResult<ShareTarget[]>>>;
  const lister = (answers: Answers) => (folderId: string) => answers[folderId]?.() ?? Promise.resolve([]);

  it('takes the files in row order, then the folders in their order whatever order they answer in', async () => {
    let releaseFirst: () => void = () => {};
    const firstAnswered = new Promise<void>((resolve) => (releaseFirst = resolve));
    const answers: Answers = {
      slow: async () => {
        await firstAnswered;
        return [target('s1'), target('direct', 'direct.pdf')];
      },
      fast: async () => {
        releaseFirst();
        return [target('q1')];
      },
    };
    const collected = await collectShareTargets(
      {
        files: [
          { id: 'f-direct', name: 'direct.pdf', currentVersionId: 'direct' },
          { id: 'f-none', name: 'empty.pdf', currentVersionId: null },
        ],
        folderIds: ['slow', 'fast'],
      },
      lister(answers),
      'en',
    );
    expect(collected).toEqual({ ok: true, targets: [target('direct', 'direct.pdf'), target('s1'), target('q1')] });
  });

  it.each<[string, Answers, unknown]>([
    [
      'a folder that cannot be asked stops everything',
      { a: async () => [target('a1')], b: () => Promise.reject(new NetworkError(new TypeError('offline'))) },
      { ok: false, reason: 'unreachable' },
    ],
    [
      "an error answer gives the server's message",
      { a: async () => [target('a1')], b: async () => ({ error: { code: 'folder_not_found' } }) },
      { ok: false, reason: 'error', message: 'That folder no longer exists.' },
    ],
    [
      'folders without active versions give nothing',
      { a: async () => [], b: async () => [] },
      { ok: true, targets: [] },
    ],
  ])('%s', async (_case, answers, expected) => {
    expect(await collectShareTargets({ files: [], folderIds: ['a', 'b'] }, lister(answers), 'en')).toEqual(expected);
  });
});

describe('bulk result view', () => {
  const result = (fileVersionId: string, status: BulkShareResult['status']): BulkShareResult => ({
    fileVersionId,
    status,
  });

  it.each<[BulkShareResult[], string]>([
    [[], '0 shared'],
    [[result('a', 'already_shared')], '0 shared, 1 already shared'],
    [[result('a', 'shared'), result('b', 'shared'), result('c', 'error')], '2 shared, 1 error(s)'],
    [
      [result('a', 'shared'), result('b', 'shared'), result('c', 'already_shared'), result('d', 'error')],
      '2 shared, 1 already shared, 1 error(s)',
    ],
  ])('%j sums up as "%s"', (results, summary) => {
    expect(bulkShareSummary(results, texts)).toBe(summary);
  });

  it('names each failed file, or its version id when no target has it', () => {
    const results = [result('a', 'error'), result('b', 'shared'), result('zz', 'error')];
    expect(bulkShareErrorLines(results, [target('a', 'poster.pdf'), target('b')], texts)).toEqual([
      "poster.pdf — couldn't be shared",
      "zz — couldn't be shared",
    ]);
  });
});

import { describe, expect, it } from 'vitest';
import type { FolderUploadReport } from './folder-upload-run';
import { folderUploadEn, folderUploadNl, reportNotices } from './folder-upload-texts';

const report = (lists: Partial<FolderUploadReport>): FolderUploadReport => ({
  skippedFiles: [],
  skippedFolders: [],
  blockedFolders: [],
  failedFolders: [],
  ...lists,
});

describe('the notices after a run', () => {
  const seven = ['a', 'b', 'c', 'd', 'e', 'f', 'g'];
  const cases: [string, Partial<FolderUploadReport>, string[]][] = [
    ['nothing to say', {}, []],
    ['one skipped file', { skippedFiles: ['brief.pdf'] }, ['"brief.pdf" was skipped because it already exists.']],
    [
      'skipped files and folders in one notice, files first',
      { skippedFiles: ['a.pdf'], skippedFolders: ['Assets'] },
      ['2 items were skipped because they already exist: a.pdf, Assets'],
    ],
    [
      'seven skipped names show five and an ellipsis',
      { skippedFiles: seven },
      ['7 items were skipped because they already exist: a, b, c, d, e, …'],
    ],
    [
      'exactly five names show no ellipsis',
      { skippedFolders: seven.slice(0, 5) },
      ['5 items were skipped because they already exist: a, b, c, d, e'],
    ],
    ['one protected folder', { blockedFolders: ['Home'] }, [`"Home" is a protected folder and can't be overwritten.`]],
    [
      'protected folders',
      { blockedFolders: ['A', 'B'] },
      ["2 folders are protected and couldn't be overwritten: A, B"],
    ],
    ['one failed folder', { failedFolders: ['X'] }, [`"X" couldn't be created.`]],
    [
      'one notice per kind, in order',
      { failedFolders: ['X', 'Y'], skippedFiles: ['s.pdf'], blockedFolders: ['P'] },
      [
        '"s.pdf" was skipped because it already exists.',
        `"P" is a protected folder and can't be overwritten.`,
        "2 folders couldn't be created: X, Y",
      ],
    ],
    [
      'names holding braces are shown as written',
      { skippedFiles: ['{count}', '{names}'] },
      ['2 items were skipped because they already exist: {count}, {names}'],
    ],
  ];

  it.each(cases)('%s', (_, lists, notices) => expect(reportNotices(report(lists), folderUploadEn)).toEqual(notices));

  it('speaks Dutch', () => {
    expect(reportNotices(report({ skippedFiles: ['a', 'b'], blockedFolders: ['P'] }), folderUploadNl)).toEqual([
      '2 items zijn overgeslagen omdat ze al bestaan: a, b',
      '"P" is een beschermde map en kan niet worden overschreven.',
    ]);
  });
});

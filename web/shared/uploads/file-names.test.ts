import { describe, expect, it } from 'vitest';
import { fileExtensionOf, fileNameWithoutExtension, uniqueFileName } from './file-names';
import { formatUploadSize } from './format-upload-size';

describe('uniqueFileName', () => {
  const cases: [name: string, taken: string[], expected: string][] = [
    ['report.pdf', [], 'report.pdf'],
    ['report.pdf', ['report.pdf'], 'report (1).pdf'],
    ['report.pdf', ['report.pdf', 'report (1).pdf'], 'report (2).pdf'],
    ['report.pdf', ['report.pdf', 'report (2).pdf'], 'report (1).pdf'],
    ['Report.pdf', ['report.pdf'], 'Report.pdf'],
    ['archive.tar.gz', ['archive.tar.gz'], 'archive.tar (1).gz'],
    ['.env', ['.env'], '.env (1)'],
    ['README', ['README'], 'README (1)'],
    ['a (1).pdf', ['a (1).pdf'], 'a (1) (1).pdf'],
    ['a.pdf', ['a.pdf', 'a (1).pdf'], 'a (2).pdf'],
  ];
  it.each(cases)('%s among %j → %s', (name, taken, expected) => {
    expect(uniqueFileName(name, taken)).toBe(expected);
  });
});

describe('the card’s name parts', () => {
  const cases: [name: string, shown: string, badge: string][] = [
    ['brief.final.pdf', 'brief.final', 'pdf'],
    ['README', 'README', ''],
    ['.env', '.env', ''],
  ];
  it.each(cases)('%s shows %s with the badge %j', (name, shown, badge) => {
    expect(fileNameWithoutExtension(name)).toBe(shown);
    expect(fileExtensionOf(name)).toBe(badge);
  });
});

describe('formatUploadSize', () => {
  const cases: [bytes: number, text: string][] = [
    [0, '0 B'],
    [512, '512 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [3_145_728, '3.0 MB'],
    [1024 ** 3, '1.0 GB'],
    [5 * 1024 ** 4, '5.0 TB'],
    [2048 * 1024 ** 4, '2048.0 TB'],
  ];
  it.each(cases)('%d bytes read %s', (bytes, text) => {
    expect(formatUploadSize(bytes)).toBe(text);
  });
});

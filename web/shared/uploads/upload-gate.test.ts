import { toast } from 'sonner';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fileCategoryOf, MAX_UPLOAD_BYTES, UPLOAD_ACCEPT } from './file-types';
import { filterUploadable, uploadGateEn } from './upload-gate';

vi.mock('sonner', () => ({ toast: { error: vi.fn(), success: vi.fn() } }));

beforeEach(() => vi.clearAllMocks());

const file = (name: string, type: string, size = 10) => ({ name, type, size });

describe('the file-type table and the gate', () => {
  // name, reported MIME type, size, category, the gate's notice (null: the file passes)
  const cases: [string, string, number, string | null, string | null][] = [
    ['brief.pdf', 'application/pdf', 10, 'document', null],
    ['layers.psd', '', 10, 'design', null],
    ['layers.psd', 'application/octet-stream', 10, 'design', null],
    ['notes.md', '', 10, null, 'notes.md: unsupported file type'],
    ['notes.md', 'text/markdown', 10, 'document', null],
    ['scan.pdf', '', 10, null, 'scan.pdf: unsupported file type'],
    ['HOLIDAY.JPG', 'IMAGE/JPEG', 10, 'image', null],
    ['clip.mov', 'video/quicktime', MAX_UPLOAD_BYTES, 'video', null],
    ['clip.mov', 'video/quicktime', MAX_UPLOAD_BYTES + 1, 'video', 'clip.mov: exceeds the 500 MB limit'],
    ['setup.exe', 'application/x-msdownload', MAX_UPLOAD_BYTES + 1, null, 'setup.exe: unsupported file type'],
    // extension and type from different rows
    ['photo.png', 'application/pdf', 10, null, 'photo.png: unsupported file type'],
    ['README', 'text/plain', 10, null, 'README: unsupported file type'],
    ['archive.zip.', 'application/zip', 10, null, 'archive.zip.: unsupported file type'],
    ['song.mp3', 'audio/mpeg', 0, 'audio', null],
  ];

  it.each(cases)('%s (%s, %d bytes)', (name, type, size, category, notice) => {
    expect(fileCategoryOf(name, type)).toBe(category);
    const kept = filterUploadable([file(name, type, size)], uploadGateEn);
    expect(kept).toHaveLength(notice ? 0 : 1);
    if (notice) expect(vi.mocked(toast.error).mock.calls).toEqual([[notice]]);
    else expect(toast.error).not.toHaveBeenCalled();
  });

  it('keeps the passing files of a choice in order and names each refused one', () => {
    const chosen = [file('a.pdf', 'application/pdf'), file('b.exe', ''), file('c.png', 'image/png'), file('d.md', '')];
    expect(filterUploadable(chosen, uploadGateEn).map((kept) => kept.name)).toEqual(['a.pdf', 'c.png']);
    expect(vi.mocked(toast.error).mock.calls).toEqual([
      ['b.exe: unsupported file type'],
      ['d.md: unsupported file type'],
    ]);
  });

  it('offers every extension of the table to file dialogs, in table order', () => {
    expect(UPLOAD_ACCEPT).toBe(
      '.pdf,.doc,.docx,.xls,.xlsx,.ppt,.pptx,.txt,.csv,.rtf,.odt,.md,.png,.jpg,.jpeg,.gif,.webp,.svg,' +
        '.mp3,.wav,.m4a,.ogg,.mp4,.mov,.webm,.avi,.zip,.psd,.ai,.indd',
    );
  });
});

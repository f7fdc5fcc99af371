import { toast } from 'sonner';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { NetworkError } from '@/api/network-error';
import type { Folder, PortalFile } from '@/api/records/files';
import { gateTree, isProtectedFolder, runFolderUpload, type FolderUploadServer } from './folder-upload-run';
import type { FolderUploadNode, FolderUploadTree } from './folder-upload-tree';
import { uploadGateEn } from './upload-gate';
import type { UploadQueueItem } from './upload-item';

vi.mock('sonner', () => ({ toast: { error: vi.fn(), success: vi.fn() } }));
vi.mock('@/foundation/base/error-reporting', () => ({ reportError: vi.fn() }));

beforeEach(() => vi.clearAllMocks());

const pdf = (name: string) => new File(['%PDF'], name, { type: 'application/pdf' });
const node = (name: string, files: string[] = [], folders: FolderUploadNode[] = []): FolderUploadNode => ({
  name,
  files: files.map(pdf),
  folders,
});
const tree = (looseFiles: string[], folders: FolderUploadNode[]): FolderUploadTree => ({
  looseFiles: looseFiles.map(pdf),
  folders,
});

type StoredFolder = Folder & { parentId: string | null; archived: boolean };
type StoredFile = { id: string; name: string; folderId: string | null; archived: boolean };

/**
 * The server's folders and files in memory. The top level is `null`; `refuse` names folders the
 * server will not make, `failArchive` ids whose archive fails, `offline` makes every call fail
 * without an answer.
 */
function fakeServer(settings: { refuse?: string[]; failArchive?: string[]; offline?: boolean } = {}) {
  const folders: StoredFolder[] = [];
  const files: StoredFile[] = [];
  let next = 0;
  const addFolder = (name: string, parentId: string | null, fields: Partial<Folder> = {}) => {
    const folder: StoredFolder = {
      id: `d${++next}`,
      name,
      parentId,
      isHome: false,
      clientId: null,
      projectId: null,
      archived: false,
      ...fields,
    };
    folders.push(folder);
    return folder.id;
  };
  const addFile = (name: string, folderId: string | null) => {
    const file = { id: `f${++next}`, name, folderId, archived: false };
    files.push(file);
    return file.id;
  };
  const online = () => {
    if (settings.offline) throw new NetworkError(new TypeError('Failed to fetch'));
  };
  const error = (code: string) => Promise.resolve({ error: { code } } as never);
  const server: FolderUploadServer = {
    listFolderContents: (folderId) => {
      online();
      const parent = folderId ?? null;
      if (parent !== null && !folders.some((folder) => folder.id === parent && !folder.archived))
        return error('folder_not_found');
      return Promise.resolve({
        folders: folders.filter((folder) => folder.parentId === parent && !folder.archived),
        files: files
          .filter((file) => file.folderId === parent && !file.archived)
          .map((file) => ({ id: file.id, name: file.name }) as PortalFile),
      });
    },
    createFolder: ({ name, parentFolderId }) => {
      online();
      const taken = folders.some((f) => f.parentId === parentFolderId && f.name === name && !f.archived);
      if (taken) return error('name_taken');
      if (settings.refuse?.includes(name)) return error('invalid_name');
      const id = addFolder(name, parentFolderId);
      return Promise.resolve(folders.find((folder) => folder.id === id)!);
    },
    archiveFolder: (id) => {
      online();
      if (settings.failArchive?.includes(id)) return error('forbidden');
      folders.find((folder) => folder.id === id)!.archived = true;
      return Promise.resolve({ success: true });
    },
    archiveFile: (id) => {
      online();
      if (settings.failArchive?.includes(id)) return error('forbidden');
      files.find((file) => file.id === id)!.archived = true;
      return Promise.resolve({ success: true });
    },
  };

  /** The live tree under a folder as "path" → file names, with a trailing "/" for folders. */
  const paths = (parentId: string | null, prefix = ''): string[] => [
    ...files.filter((f) => f.folderId === parentId && !f.archived).map((f) => prefix + f.name),
    ...folders
      .filter((f) => f.parentId === parentId && !f.archived)
      .flatMap((f) => [`${prefix}${f.name}/`, ...paths(f.id, `${prefix}${f.name}/`)]),
  ];
  const archived = () => [...folders, ...files].filter((entry) => entry.archived).map((entry) => entry.name);
  return { server, addFolder, addFile, paths, archived, folders };
}

/** Runs a tree into `dest` and gives the outcome, the enqueued "folder path/file" and the questions asked. */
async function run(
  fake: ReturnType<typeof fakeServer>,
  input: FolderUploadTree,
  dest: string | null,
  answers: Record<string, boolean> = {},
) {
  const enqueued: UploadQueueItem[] = [];
  const asked: string[] = [];
  const outcome = await runFolderUpload(input, dest, {
    server: fake.server,
    enqueue: (items) => enqueued.push(...items),
    confirmOverwrite: (name) => {
      asked.push(name);
      return Promise.resolve(answers[name] ?? false);
    },
  });
  const nameOf = (folderId: string | undefined) =>
    folderId === undefined ? '(top)' : (fake.folders.find((folder) => folder.id === folderId)?.name ?? folderId);
  return {
    outcome,
    asked,
    enqueued: enqueued.map((item) => `${nameOf(item.folderId)}/${item.file.name}`),
  };
}

describe('isProtectedFolder', () => {
  it.each([
    [{ isHome: true, clientId: null, projectId: null }, true],
    [{ isHome: false, clientId: 'c1', projectId: null }, true],
    [{ isHome: false, clientId: null, projectId: 'p1' }, true],
    [{ isHome: false, clientId: null, projectId: null }, false],
  ])('%o → %s', (folder, expected) => expect(isProtectedFolder(folder)).toBe(expected));
});

describe('the gate over a tree', () => {
  it('drops folders whose content was all refused, keeps folders empty from the start, and gives each refused file a notice', () => {
    const gated = gateTree(
      tree(
        ['ok.pdf', 'run.exe'],
        [
          node('Mixed', ['a.pdf', 'b.exe'], [node('OnlyBad', ['c.exe']), node('Empty')]),
          node('AllBad', ['d.exe'], [node('Nested', ['e.exe'])]),
        ],
      ),
      uploadGateEn,
    );
    expect(gated.looseFiles.map((file) => file.name)).toEqual(['ok.pdf']);
    expect(gated.folders.map((folder) => folder.name)).toEqual(['Mixed']);
    expect(gated.folders[0]!.files.map((file) => file.name)).toEqual(['a.pdf']);
    expect(gated.folders[0]!.folders.map((folder) => folder.name)).toEqual(['Empty']);
    expect(vi.mocked(toast.error).mock.calls.flat()).toEqual([
      'run.exe: unsupported file type',
      'b.exe: unsupported file type',
      'c.exe: unsupported file type',
      'd.exe: unsupported file type',
      'e.exe: unsupported file type',
    ]);
  });
});

describe('a folder upload run', () => {
  it('rebuilds a nested tree with empty folders inside the destination and enqueues each file into its folder', async () => {
    const fake = fakeServer();
    const dest = fake.addFolder('Work', null);
    const result = await run(
      fake,
      tree(
        ['loose.pdf'],
        [node('Campaign', ['brief.pdf'], [node('Print', ['a3.pdf'], [node('Proofs')]), node('Empty')])],
      ),
      dest,
    );
    expect(result.outcome).toEqual({
      status: 'finished',
      report: { skippedFiles: [], skippedFolders: [], blockedFolders: [], failedFolders: [] },
    });
    expect(result.enqueued).toEqual(['Work/loose.pdf', 'Campaign/brief.pdf', 'Print/a3.pdf']);
    expect(fake.paths(dest)).toEqual(['Campaign/', 'Campaign/Print/', 'Campaign/Print/Proofs/', 'Campaign/Empty/']);
    expect(result.asked).toEqual([]);
  });

  it('goes into the top level when there is no destination folder', async () => {
    const fake = fakeServer();
    const result = await run(fake, tree(['a.pdf'], [node('New', ['b.pdf'])]), null);
    expect(result.enqueued).toEqual(['(top)/a.pdf', 'New/b.pdf']);
    expect(fake.paths(null)).toEqual(['New/']);
  });

  // What is at the destination before, the tree, the overwrite answers; then the report,
  // the enqueued files, the questions asked and what the destination holds afterwards.
  const cases: {
    name: string;
    before: (fake: ReturnType<typeof fakeServer>, dest: string) => void;
    input: FolderUploadTree;
    answers?: Record<string, boolean>;
    refuse?: string[];
    report: Partial<Record<'skippedFiles' | 'skippedFolders' | 'blockedFolders' | 'failedFolders', string[]>>;
    enqueued: string[];
    asked?: string[];
    after: string[];
  }[] = [
    {
      name: 'a loose file whose name exists is skipped without a question',
      before: (fake, dest) => fake.addFile('taken.pdf', dest),
      input: tree(['taken.pdf', 'new.pdf'], []),
      report: { skippedFiles: ['taken.pdf'] },
      enqueued: ['Dest/new.pdf'],
      after: ['taken.pdf'],
    },
    {
      name: 'a protected folder is blocked and nothing inside it is touched',
      before: (fake, dest) => {
        const project = fake.addFolder('Brand refresh', dest, { projectId: 'p1' });
        fake.addFile('keep.pdf', project);
      },
      input: tree([], [node('Brand refresh', ['x.pdf'], [node('Sub', ['y.pdf'])]), node('Other', ['z.pdf'])]),
      report: { blockedFolders: ['Brand refresh'] },
      enqueued: ['Other/z.pdf'],
      after: ['Brand refresh/', 'Brand refresh/keep.pdf', 'Other/'],
    },
    {
      name: 'an accepted overwrite archives the old content, then fills the folder',
      before: (fake, dest) => {
        const old = fake.addFolder('Assets', dest);
        fake.addFile('old.pdf', old);
        const inner = fake.addFolder('Drafts', old);
        fake.addFile('draft.pdf', inner);
      },
      input: tree([], [node('Assets', ['new.pdf'], [node('Drafts', ['d2.pdf'])])]),
      answers: { Assets: true },
      report: {},
      enqueued: ['Assets/new.pdf', 'Drafts/d2.pdf'],
      asked: ['Assets'],
      after: ['Assets/', 'Assets/Drafts/'],
    },
    {
      name: 'a declined overwrite skips that folder and the others still upload',
      before: (fake, dest) => fake.addFile('kept.pdf', fake.addFolder('Assets', dest)),
      input: tree([], [node('Assets', ['new.pdf']), node('Fresh', ['f.pdf'])]),
      answers: { Assets: false },
      report: { skippedFolders: ['Assets'] },
      enqueued: ['Fresh/f.pdf'],
      asked: ['Assets'],
      after: ['Assets/', 'Assets/kept.pdf', 'Fresh/'],
    },
    {
      name: 'a folder the server refuses is reported and its subtree left out; the run goes on',
      before: () => undefined,
      input: tree(
        [],
        [node('Top', ['t.pdf'], [node('Bad:name', ['b.pdf'], [node('Deep', ['d.pdf'])]), node('Good', ['g.pdf'])])],
      ),
      refuse: ['Bad:name'],
      report: { failedFolders: ['Bad:name'] },
      enqueued: ['Top/t.pdf', 'Good/g.pdf'],
      after: ['Top/', 'Top/Good/'],
    },
    {
      name: 'a skipped file and a skipped folder share one report, files first',
      before: (fake, dest) => {
        fake.addFile('a.pdf', dest);
        fake.addFolder('F', dest);
      },
      input: tree(['a.pdf'], [node('F', ['x.pdf'])]),
      report: { skippedFiles: ['a.pdf'], skippedFolders: ['F'] },
      enqueued: [],
      asked: ['F'],
      after: ['a.pdf', 'F/'],
    },
  ];

  it.each(cases)('$name', async ({ before, input, answers, refuse, report, enqueued, asked = [], after }) => {
    const fake = fakeServer({ refuse });
    const dest = fake.addFolder('Dest', null);
    before(fake, dest);
    const result = await run(fake, input, dest, answers);
    expect(result.outcome).toEqual({
      status: 'finished',
      report: { skippedFiles: [], skippedFolders: [], blockedFolders: [], failedFolders: [], ...report },
    });
    expect(result.enqueued).toEqual(enqueued);
    expect(result.asked).toEqual(asked);
    expect(fake.paths(dest)).toEqual(after);
  });

  it('stops on a failed archive, keeping what was done before and reporting nothing more', async () => {
    const settings = { failArchive: [] as string[] };
    const fake = fakeServer(settings);
    const dest = fake.addFolder('Dest', null);
    const old = fake.addFolder('Assets', dest);
    fake.addFile('a.pdf', old);
    settings.failArchive.push(fake.addFile('b.pdf', old));
    const result = await run(fake, tree(['loose.pdf'], [node('Assets', ['n.pdf']), node('Later', ['l.pdf'])]), dest, {
      Assets: true,
    });
    expect(result.outcome).toEqual({ status: 'failed' });
    expect(result.enqueued).toEqual(['Dest/loose.pdf']);
    expect(fake.paths(dest)).toEqual(['Assets/', 'Assets/b.pdf']);
  });

  it('stops when a request gets no answer, or a listing cannot be read', async () => {
    const offline = fakeServer({ offline: true });
    expect((await run(offline, tree(['a.pdf'], []), null)).outcome).toEqual({ status: 'failed' });
    const gone = fakeServer();
    expect((await run(gone, tree([], [node('X', ['x.pdf'])]), 'no-such-folder')).outcome).toEqual({
      status: 'failed',
    });
  });
});

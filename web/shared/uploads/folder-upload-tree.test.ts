import { describe, expect, it } from 'vitest';
import {
  treeFromChosenFiles,
  treeFromDroppedEntries,
  type DroppedDirectoryEntry,
  type DroppedEntry,
  type DroppedFileEntry,
  type FolderUploadNode,
  type FolderUploadTree,
} from './folder-upload-tree';

const chosen = (path: string) => {
  const file = new File(['x'], path.split('/').pop()!);
  Object.defineProperty(file, 'webkitRelativePath', { value: path });
  return file;
};

/** The tree as plain names: files by name, folders as nested objects, for readable expectations. */
type Shape = { files: string[]; folders: Record<string, Shape> };
const shapeOfNode = (node: FolderUploadNode): Shape => ({
  files: node.files.map((file) => file.name),
  folders: Object.fromEntries(node.folders.map((child) => [child.name, shapeOfNode(child)])),
});
const shapeOf = (tree: FolderUploadTree) => shapeOfNode({ name: '', files: tree.looseFiles, folders: tree.folders });
const folderOrder = (tree: FolderUploadTree) => tree.folders.map((node) => node.name);

describe('the tree of a chosen folder', () => {
  it('makes the chosen folder the one top-level node, nesting by path and keeping the order met', () => {
    const tree = treeFromChosenFiles(
      [
        'Campaign/brief.pdf',
        'Campaign/Print/Poster/a3.pdf',
        'Campaign/Print/flyer.png',
        'Campaign/Audio/jingle.mp3',
        'Campaign/Print/Poster/a2.pdf',
      ].map(chosen),
    );
    expect(folderOrder(tree)).toEqual(['Campaign']);
    expect(tree.folders[0]!.folders.map((node) => node.name)).toEqual(['Print', 'Audio']);
    expect(shapeOf(tree)).toEqual({
      files: [],
      folders: {
        Campaign: {
          files: ['brief.pdf'],
          folders: {
            Print: {
              files: ['flyer.png'],
              folders: { Poster: { files: ['a3.pdf', 'a2.pdf'], folders: {} } },
            },
            Audio: { files: ['jingle.mp3'], folders: {} },
          },
        },
      },
    });
  });

  it('keeps files without folder parts as loose files and ignores empty path parts', () => {
    const tree = treeFromChosenFiles([chosen('top.pdf'), chosen('Docs//deep/x.pdf'), chosen('Docs/y.pdf')]);
    expect(shapeOf(tree)).toEqual({
      files: ['top.pdf'],
      folders: { Docs: { files: ['y.pdf'], folders: { deep: { files: ['x.pdf'], folders: {} } } } },
    });
  });

  it("leaves out the system's hidden files wherever they stand", () => {
    const tree = treeFromChosenFiles(
      ['Shoot/.DS_Store', 'Shoot/Thumbs.db', 'Shoot/raw/desktop.ini', 'Shoot/raw/._a.jpg', 'Shoot/raw/a.jpg'].map(
        chosen,
      ),
    );
    expect(shapeOf(tree)).toEqual({
      files: [],
      folders: { Shoot: { files: [], folders: { raw: { files: ['a.jpg'], folders: {} } } } },
    });
  });

  it('gives an empty tree for no files', () => {
    expect(treeFromChosenFiles([])).toEqual({ looseFiles: [], folders: [] });
  });
});

// Dropped entries: a directory's reader hands out its children `pageSize` at a time, like
// Chromium's reader does (100 per call), then answers with an empty batch.
type FakeTree = { [name: string]: FakeTree | 'file' };

function fakeEntry(name: string, content: FakeTree | 'file', pageSize: number, unreadable?: string): DroppedEntry {
  if (content === 'file') {
    const entry: DroppedFileEntry = {
      isFile: true,
      isDirectory: false,
      name,
      file: (success, failure) =>
        name === unreadable ? failure?.(new Error('unreadable')) : success(new File(['x'], name)),
    };
    return entry;
  }
  const children = Object.entries(content).map(([child, inner]) => fakeEntry(child, inner, pageSize, unreadable));
  const entry: DroppedDirectoryEntry = {
    isFile: false,
    isDirectory: true,
    name,
    createReader: () => {
      let next = 0;
      return {
        readEntries: (success) => {
          const batch = children.slice(next, next + pageSize);
          next += batch.length;
          setTimeout(() => success(batch), 0);
        },
      };
    },
  };
  return entry;
}

const dropped = (tree: FakeTree, pageSize = 100, unreadable?: string) =>
  Object.entries(tree).map(([name, content]) => fakeEntry(name, content, pageSize, unreadable));

describe('the tree of dropped entries', () => {
  it('reads nested folders, empty folders and loose files beside folders', async () => {
    const tree = await treeFromDroppedEntries(
      dropped({
        'loose.pdf': 'file',
        Deliverables: { 'cover.png': 'file', Empty: {}, Final: { 'book.pdf': 'file', Proofs: { 'p1.pdf': 'file' } } },
        Later: {},
      }),
    );
    expect(folderOrder(tree)).toEqual(['Deliverables', 'Later']);
    expect(shapeOf(tree)).toEqual({
      files: ['loose.pdf'],
      folders: {
        Deliverables: {
          files: ['cover.png'],
          folders: {
            Empty: { files: [], folders: {} },
            Final: { files: ['book.pdf'], folders: { Proofs: { files: ['p1.pdf'], folders: {} } } },
          },
        },
        Later: { files: [], folders: {} },
      },
    });
  });

  it("leaves out the system's hidden files, a folder holding only them staying as an empty folder", async () => {
    const tree = await treeFromDroppedEntries(
      dropped({
        '.DS_Store': 'file',
        Shoot: { 'Thumbs.db': 'file', '._a.jpg': 'file', 'a.jpg': 'file', Notes: { 'desktop.ini': 'file' } },
      }),
    );
    expect(shapeOf(tree)).toEqual({
      files: [],
      folders: { Shoot: { files: ['a.jpg'], folders: { Notes: { files: [], folders: {} } } } },
    });
  });

  it('asks a reader again until it answers with an empty batch', async () => {
    const many: FakeTree = Object.fromEntries(Array.from({ length: 7 }, (_, index) => [`f${index}.pdf`, 'file']));
    const tree = await treeFromDroppedEntries(dropped({ Big: { ...many, Sub: { ...many } } }, 3));
    const big = tree.folders[0]!;
    expect(big.files).toHaveLength(7);
    expect(big.folders[0]!.files.map((file) => file.name)).toEqual(Object.keys(many));
  });

  it('fails when an entry cannot be read', async () => {
    await expect(
      treeFromDroppedEntries(dropped({ Docs: { 'ok.pdf': 'file', 'bad.pdf': 'file' } }, 100, 'bad.pdf')),
    ).rejects.toThrow('unreadable');
  });
});

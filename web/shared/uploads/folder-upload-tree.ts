/** A folder of a folder upload: its own files and its subfolders, in the order met. */
export interface FolderUploadNode {
  name: string;
  files: File[];
  folders: FolderUploadNode[];
}

/** A chosen or dropped folder: the files that stood at the top level, and the top-level folders. */
export interface FolderUploadTree {
  looseFiles: File[];
  folders: FolderUploadNode[];
}

const SYSTEM_FILE_NAMES = new Set(['.DS_Store', 'Thumbs.db', 'desktop.ini']);

/**
 * Files the operating system keeps in folders for itself (Finder's and Explorer's settings,
 * macOS's resource forks): a folder upload leaves them out without a word.
 */
export function isHiddenSystemFile(name: string): boolean {
  return SYSTEM_FILE_NAMES.has(name) || name.startsWith('._');
}

function childFolder(level: FolderUploadNode[], name: string): FolderUploadNode {
  let node = level.find((candidate) => candidate.name === name);
  if (!node) {
    node = { name, files: [], folders: [] };
    level.push(node);
  }
  return node;
}

/**
 * The tree of the files a directory chooser returned, each with its path relative to the chosen
 * folder's parent, so the chosen folder becomes the one top-level node. Empty path parts (a
 * doubled or trailing slash) are ignored, and so are the system's hidden files.
 */
export function treeFromChosenFiles(files: Iterable<File>): FolderUploadTree {
  const tree: FolderUploadTree = { looseFiles: [], folders: [] };
  for (const file of files) {
    if (isHiddenSystemFile(file.name)) continue;
    const parts = (file.webkitRelativePath || file.name).split('/').filter((part) => part !== '');
    const folderNames = parts.slice(0, -1);
    if (folderNames.length === 0) {
      tree.looseFiles.push(file);
      continue;
    }
    let level = tree.folders;
    let node: FolderUploadNode | undefined;
    for (const name of folderNames) {
      node = childFolder(level, name);
      level = node.folders;
    }
    node?.files.push(file);
  }
  return tree;
}

/** The parts of a dropped file-system entry this module reads. */
export interface DroppedEntry {
  readonly isFile: boolean;
  readonly isDirectory: boolean;
  readonly name: string;
}

export interface DroppedFileEntry extends DroppedEntry {
  file(success: (file: File) => void, failure?: (error: unknown) => void): void;
}

export interface DroppedDirectoryEntry extends DroppedEntry {
  createReader(): {
    readEntries(success: (entries: DroppedEntry[]) => void, failure?: (error: unknown) => void): void;
  };
}

const isDirectoryEntry = (entry: DroppedEntry): entry is DroppedDirectoryEntry => entry.isDirectory;
const isFileEntry = (entry: DroppedEntry): entry is DroppedFileEntry => entry.isFile;

function fileOf(entry: DroppedFileEntry): Promise<File> {
  return new Promise((resolve, reject) => entry.file(resolve, reject));
}

/** Every entry of a directory: its reader answers in batches until it answers with an empty one. */
async function entriesOf(directory: DroppedDirectoryEntry): Promise<DroppedEntry[]> {
  const reader = directory.createReader();
  const all: DroppedEntry[] = [];
  for (;;) {
    const batch = await new Promise<DroppedEntry[]>((resolve, reject) => reader.readEntries(resolve, reject));
    if (batch.length === 0) return all;
    all.push(...batch);
  }
}

async function readFolder(directory: DroppedDirectoryEntry): Promise<FolderUploadNode> {
  const node: FolderUploadNode = { name: directory.name, files: [], folders: [] };
  for (const entry of await entriesOf(directory)) {
    if (isDirectoryEntry(entry)) node.folders.push(await readFolder(entry));
    else if (isFileEntry(entry) && !isHiddenSystemFile(entry.name)) node.files.push(await fileOf(entry));
  }
  return node;
}

/**
 * The tree of dropped entries, each folder read completely and recursively, without the
 * system's hidden files. Rejects when an entry cannot be read; the caller tells the user that
 * the folder could not be uploaded.
 */
export async function treeFromDroppedEntries(entries: Iterable<DroppedEntry>): Promise<FolderUploadTree> {
  const tree: FolderUploadTree = { looseFiles: [], folders: [] };
  for (const entry of entries) {
    if (isDirectoryEntry(entry)) tree.folders.push(await readFolder(entry));
    else if (isFileEntry(entry) && !isHiddenSystemFile(entry.name)) tree.looseFiles.push(await fileOf(entry));
  }
  return tree;
}

/**
 * The file-system entries of a drop's items of the kind file, taken while the drop event is
 * being handled (the browser empties the items afterwards); null when no item is a folder.
 */
export function droppedEntriesWithFolder(data: DataTransfer): DroppedEntry[] | null {
  const entries: DroppedEntry[] = [];
  for (const item of Array.from(data.items)) {
    if (item.kind !== 'file') continue;
    const entry = item.webkitGetAsEntry() as DroppedEntry | null;
    if (entry) entries.push(entry);
  }
  return entries.some((entry) => entry.isDirectory) ? entries : null;
}

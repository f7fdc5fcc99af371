import type { ApiClient } from '@/api/api-client';
import { isApiErrorBody, type ApiResult } from '@/api/api-error';
import { NetworkError } from '@/api/network-error';
import type { Folder, FolderContents } from '@/api/records/files';
import { reportError } from '@/foundation/base/error-reporting';
import type { FolderUploadNode, FolderUploadTree } from './folder-upload-tree';
import { filterUploadable, type UploadGateTexts } from './upload-gate';
import { newUploadItem, type UploadQueueItem } from './upload-item';

/** What a finished run could not do, each a list of names in the order met. */
export interface FolderUploadReport {
  skippedFiles: string[];
  skippedFolders: string[];
  blockedFolders: string[];
  failedFolders: string[];
}

export type FolderUploadOutcome = { status: 'finished'; report: FolderUploadReport } | { status: 'failed' };

/** The Home folder and the root folders of clients and projects are never overwritten. */
export function isProtectedFolder(folder: Pick<Folder, 'isHome' | 'clientId' | 'projectId'>): boolean {
  return folder.isHome || folder.clientId !== null || folder.projectId !== null;
}

/**
 * The tree with every file passed through the upload gate (each refused file gets its notice).
 * A folder that had content of which nothing is left is dropped; one empty from the start stays.
 */
export function gateTree(tree: FolderUploadTree, texts: UploadGateTexts): FolderUploadTree {
  const gateNode = (node: FolderUploadNode): FolderUploadNode | null => {
    const files = filterUploadable(node.files, texts);
    const folders = gateNodes(node.folders);
    const hadContent = node.files.length > 0 || node.folders.length > 0;
    if (hadContent && files.length === 0 && folders.length === 0) return null;
    return { name: node.name, files, folders };
  };
  const gateNodes = (nodes: readonly FolderUploadNode[]) =>
    nodes.map(gateNode).filter((node): node is FolderUploadNode => node !== null);
  return { looseFiles: filterUploadable(tree.looseFiles, texts), folders: gateNodes(tree.folders) };
}

export type FolderUploadServer = Pick<
  ApiClient,
  'listFolderContents' | 'createFolder' | 'archiveFolder' | 'archiveFile'
>;

export interface FolderUploadRunDeps {
  server: FolderUploadServer;
  /** Hands files to the upload queue without waiting for them. */
  enqueue: (items: readonly UploadQueueItem[]) => void;
  /** Asks whether the existing folder of this name may be overwritten. */
  confirmOverwrite: (folderName: string) => Promise<boolean>;
}

/** Stops a run: a listing that could not be read, a failed archive, or a request without an answer. */
class RunStopped extends Error {}

async function answered<T>(call: Promise<ApiResult<T>>): Promise<T> {
  const result = await call;
  if (isApiErrorBody(result)) throw new RunStopped();
  return result;
}

/**
 * Rebuilds a gated tree inside the destination folder (null: the top level), folder by folder,
 * handing the files to the queue. Names already taken are never overwritten silently: a loose
 * file of a taken name is skipped, a protected folder is blocked, and an existing folder is
 * replaced only when the user confirms, its old content archived first.
 */
export async function runFolderUpload(
  tree: FolderUploadTree,
  destinationFolderId: string | null,
  { server, enqueue, confirmOverwrite }: FolderUploadRunDeps,
): Promise<FolderUploadOutcome> {
  const report: FolderUploadReport = { skippedFiles: [], skippedFolders: [], blockedFolders: [], failedFolders: [] };
  const listing = (folderId: string | null): Promise<FolderContents> => answered(server.listFolderContents(folderId));
  const enqueueInto = (files: readonly File[], folderId: string | null) => {
    const fields = folderId === null ? {} : { folderId };
    enqueue(files.map((file) => newUploadItem(file, fields)));
  };

  /** The new folder's id, or null when the server refused it (a request without answer stops the run). */
  const makeFolder = async (name: string, parentFolderId: string | null): Promise<string | null> => {
    const made = await server.createFolder({ name, parentFolderId });
    if (isApiErrorBody(made)) {
      report.failedFolders.push(name);
      return null;
    }
    return made.id;
  };

  const fill = async (node: FolderUploadNode, folderId: string): Promise<void> => {
    if (node.files.length > 0) enqueueInto(node.files, folderId);
    for (const child of node.folders) {
      const childId = await makeFolder(child.name, folderId);
      if (childId !== null) await fill(child, childId);
    }
  };

  const empty = async (folderId: string): Promise<void> => {
    const { folders, files } = await listing(folderId);
    for (const folder of folders) {
      await empty(folder.id);
      await answered(server.archiveFolder(folder.id));
    }
    for (const file of files) await answered(server.archiveFile(file.id));
  };

  try {
    if (tree.looseFiles.length > 0) {
      const taken = new Set((await listing(destinationFolderId)).files.map((file) => file.name));
      const fresh = tree.looseFiles.filter((file) => {
        if (!taken.has(file.name)) return true;
        report.skippedFiles.push(file.name);
        return false;
      });
      if (fresh.length > 0) enqueueInto(fresh, destinationFolderId);
    }

    for (const node of tree.folders) {
      const existing = (await listing(destinationFolderId)).folders.find((folder) => folder.name === node.name);
      if (!existing) {
        const folderId = await makeFolder(node.name, destinationFolderId);
        if (folderId !== null) await fill(node, folderId);
      } else if (isProtectedFolder(existing)) {
        report.blockedFolders.push(node.name);
      } else if (!(await confirmOverwrite(node.name))) {
        report.skippedFolders.push(node.name);
      } else {
        await empty(existing.id);
        await fill(node, existing.id);
      }
    }
  } catch (error) {
    // Anything that breaks off the run leaves what it made and enqueued; the caller says so.
    if (!(error instanceof RunStopped || error instanceof NetworkError)) reportError(error);
    return { status: 'failed' };
  }
  return { status: 'finished', report };
}

import type { Folder, PortalFile } from '@/api/records/files';
import { uniqueFileName } from '@/shared/uploads/file-names';

/** The row being moved and the folder it comes from (null: the top level). */
export interface MoveTarget {
  id: string;
  name: string;
  type: 'folder' | 'file';
  sourceFolderId: string | null;
}

/** One step of the move dialog's path below its root. */
export interface DialogCrumb {
  id: string;
  name: string;
}

/**
 * The folders the move dialog lists as places to go: the subfolders of the folder it shows,
 * without the folder being moved, so that neither it nor anything inside it can be chosen.
 */
export function destinationsOffered(folders: readonly Folder[], target: MoveTarget): Folder[] {
  return target.type === 'folder' ? folders.filter((folder) => folder.id !== target.id) : [...folders];
}

/** The folder the dialog shows: the last crumb, else its root. */
export function dialogFolderId(rootFolderId: string | null, path: readonly DialogCrumb[]): string | null {
  return path.length > 0 ? path[path.length - 1]!.id : rootFolderId;
}

/**
 * "Move here" makes sense when something would change: a file needs a folder to go into (the
 * top level holds no files), and nothing moves into the folder it already sits in.
 */
export function mayMoveHere(target: MoveTarget, destinationFolderId: string | null): boolean {
  if (target.type === 'file' && destinationFolderId === null) return false;
  if (target.type === 'folder' && target.id === destinationFolderId) return false;
  return target.sourceFolderId !== destinationFolderId;
}

/** How a file is being moved: by the move dialog, or dropped onto a folder row or crumb. */
export type MoveWay = 'dialog' | 'drop';

/**
 * A file of the destination that has the moved file's name but is another file. The dialog
 * weighs every file there; a drop leaves out what clients uploaded, whose names the server
 * keeps apart from the agency's.
 */
export function findNameClash(
  moved: Pick<MoveTarget, 'id' | 'name'>,
  destinationFiles: readonly PortalFile[],
  way: MoveWay,
): PortalFile | undefined {
  return destinationFiles.find(
    (file) =>
      file.name === moved.name && file.id !== moved.id && (way === 'dialog' || file.uploadedByRole !== 'client'),
  );
}

/** The name "Keep both" gives the moved file: its first numbered variant free in the destination. */
export function keepBothName(name: string, destinationFiles: readonly PortalFile[]): string {
  return uniqueFileName(
    name,
    destinationFiles.map((file) => file.name),
  );
}

/** A place a row can be dropped, where it is on the screen. */
export interface PlacedDropTarget {
  id: string;
  top: number;
  left: number;
}

/**
 * The drop target a keyboard user reaches with an arrow key: targets are taken in reading order
 * (top to bottom, then left to right), forwards for Down and Right, backwards for Up and Left.
 * The first press goes to the first (or last) target; the ends do not wrap.
 */
export function nextDropTarget(
  targets: readonly PlacedDropTarget[],
  currentId: string | null,
  direction: 'forward' | 'backward',
): string | null {
  if (targets.length === 0) return null;
  const ordered = [...targets].sort((a, b) => a.top - b.top || a.left - b.left);
  const at = currentId === null ? -1 : ordered.findIndex((target) => target.id === currentId);
  if (at === -1) return (direction === 'forward' ? ordered[0] : ordered[ordered.length - 1])!.id;
  const next = direction === 'forward' ? Math.min(at + 1, ordered.length - 1) : Math.max(at - 1, 0);
  return ordered[next]!.id;
}

import { isApiErrorBody, type ApiResult } from '@/api/api-error';
import { NetworkError } from '@/api/network-error';
import type { BulkShareResult, ShareTarget } from '@/api/records/sharing';
import { errorMessageOf } from '@/api/run-server-call';
import { reportError } from '@/foundation/base/error-reporting';
import { formatMessage } from '@/foundation/base/format-message';
import type { Locale } from '@/foundation/base/locale';

/** A selected file row: it gives a target when it has a current version. */
export interface SelectedFileRow {
  id: string;
  name: string;
  currentVersionId: string | null;
}

/** The selected rows of a file list, each kind in the order of its rows. */
export interface ShareSelection {
  files: readonly SelectedFileRow[];
  folderIds: readonly string[];
}

export type CollectedTargets =
  | { ok: true; targets: ShareTarget[] }
  /** `message`: a server's answer; `unreachable`: a folder could not be asked at all. */
  | { ok: false; reason: 'unreachable' }
  | { ok: false; reason: 'error'; message: string };

/**
 * One target per version: a version found again takes the later entry's values but keeps the
 * place where it was first found.
 */
export function mergeShareTargets(targets: Iterable<ShareTarget>): ShareTarget[] {
  const byVersion = new Map<string, ShareTarget>();
  for (const target of targets) {
    // Deleting first would move the entry to the end; setting an existing key keeps its place.
    byVersion.set(target.fileVersionId, target);
  }
  return [...byVersion.values()];
}

/**
 * Collects what a selection shares: the selected files' current versions, then the active
 * versions below each selected folder (the folders are asked at once, their answers are taken
 * in the folders' order), merged by version.
 */
export async function collectShareTargets(
  selection: ShareSelection,
  listActiveVersionsUnderFolder: (folderId: string) => Promise<ApiResult<ShareTarget[]>>,
  locale: Locale,
): Promise<CollectedTargets> {
  const fileTargets = selection.files.flatMap((file) =>
    file.currentVersionId ? [{ fileId: file.id, fileVersionId: file.currentVersionId, name: file.name }] : [],
  );
  const answers = await Promise.allSettled(selection.folderIds.map((id) => listActiveVersionsUnderFolder(id)));
  const folderTargets: ShareTarget[] = [];
  for (const answer of answers) {
    if (answer.status === 'rejected') {
      if (!(answer.reason instanceof NetworkError)) reportError(answer.reason);
      return { ok: false, reason: 'unreachable' };
    }
  }
  for (const answer of answers) {
    const value = (answer as PromiseFulfilledResult<ApiResult<ShareTarget[]>>).value;
    if (isApiErrorBody(value)) return { ok: false, reason: 'error', message: errorMessageOf(value.error, locale) };
    folderTargets.push(...value);
  }
  return { ok: true, targets: mergeShareTargets([...fileTargets, ...folderTargets]) };
}

export interface BulkSummaryTexts {
  shared: string;
  alreadyShared: string;
  errors: string;
  couldNotShare: string;
}

/** "{count} shared" always, then the already shared and failed counts when above zero. */
export function bulkShareSummary(results: readonly BulkShareResult[], texts: BulkSummaryTexts): string {
  const count = (status: BulkShareResult['status']) => results.filter((result) => result.status === status).length;
  const parts = [formatMessage(texts.shared, { count: count('shared') })];
  const alreadyShared = count('already_shared');
  if (alreadyShared > 0) parts.push(formatMessage(texts.alreadyShared, { count: alreadyShared }));
  const errors = count('error');
  if (errors > 0) parts.push(formatMessage(texts.errors, { count: errors }));
  return parts.join(', ');
}

/** One line per version that failed, naming its file (its version id when no target has it). */
export function bulkShareErrorLines(
  results: readonly BulkShareResult[],
  targets: readonly ShareTarget[],
  texts: Pick<BulkSummaryTexts, 'couldNotShare'>,
): string[] {
  const names = new Map(targets.map((target) => [target.fileVersionId, target.name]));
  return results
    .filter((result) => result.status === 'error')
    .map((result) => `${names.get(result.fileVersionId) ?? result.fileVersionId} — ${texts.couldNotShare}`);
}

import { useQueryClient } from '@tanstack/react-query';
import { UploadIcon } from 'lucide-react';
import { useCallback, useMemo, type ReactNode } from 'react';
import { useParams } from 'react-router';
import type { PortalFile } from '@/api/records/files';
import type { Membership } from '@/api/records/membership';
import { refreshQueries } from '@/api/refresh-queries';
import { keysToRefresh } from '@/api/refresh-rules';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { useLocale } from '@/foundation/base/locale-provider';
import { useAppTopBar } from '@/shared/app-top-bar';
import { FilterToolbar } from '@/shared/filter-toolbar';
import { PortalBreadcrumb, type Crumb } from '@/shared/portal-breadcrumb';
import { fileListScopeOf } from '@/shared/portal-membership';
import type { UploadQueueItem } from '@/shared/uploads/upload-item';
import { useUploadTrigger } from '@/shared/uploads/use-upload-trigger';
import { Button } from '@/ui/button';
import { AddMenu } from './add-menu';
import { EmptyTable, LoadFailed, NotAvailable, TableSkeleton } from './browser-states';
import { BrowserTable } from './browser-table';
import { useBrowserTexts, type BrowserTexts } from './browser-texts';
import { mayUpload, type BrowserViewer } from './file-capabilities';
import { useRowDragging, type CrumbDrops } from './moves/row-dragging';
import { useDropMoves } from './moves/use-drop-moves';
import { RowActionDialogs } from './row-action-dialogs';
import { SelectionBar } from './selection-bar';
import { useBrowserContents, type BrowserContents } from './use-browser-contents';
import { useBrowserLinks } from './use-browser-links';
import { useBrowserRows, withoutClientUploads } from './use-browser-rows';
import { useBrowserSearch } from './use-browser-search';
import { useBrowserSelection } from './use-browser-selection';
import { useRowActions } from './use-row-actions';

/** The client's and the project's folders and ids of a project tree. */
export interface FolderLocation {
  clientId: string;
  clientFolderId: string;
  projectId: string;
  projectFolderId: string;
}

export interface UploadCapabilities {
  /** Show the add menu, or in picker mode the upload button. */
  addButton: boolean;
  /** May a new version of this file be added here. */
  addVersion: (file: PortalFile) => boolean;
  /** Accept files dragged onto the window. */
  dragDrop: boolean;
  /** In a flat list, upload through the destination picker. */
  pickerUpload: boolean;
}

export type UploadTrigger = ReturnType<typeof useUploadTrigger>;

export interface FileBrowserProps {
  /** Path of the folder route; a folder opens at `basePath/<id>`. */
  basePath?: string;
  canManage?: boolean;
  flat?: boolean;
  folderLocation?: FolderLocation;
  hideBreadcrumb?: boolean;
  /** The folder shown when the address names none. */
  initialFolderId?: string | null;
  isAdmin?: boolean;
  membership: Membership;
  /** When given, the breadcrumb goes into the application's top bar. */
  topBar?: { rootLabel: string; rootPath: string };
  uploadCapabilities: UploadCapabilities;
  /** The route's upload controller; the browser makes its own when absent. */
  uploadTrigger?: UploadTrigger;
  /** Crumbs of a breadcrumb the route draws itself, which take dropped rows too. */
  crumbDrops?: CrumbDrops;
}

/** The folder the browser shows: the address's, else the starting folder, else the top level. */
export function useShownFolderId(initialFolderId: string | null | undefined): string | null {
  const { folderId } = useParams();
  return folderId ?? initialFolderId ?? null;
}

/**
 * The table in which users see and organise folders and files: a folder of a tree, or a flat
 * list of files, with sorting and filters kept in the address, selection, inline rename, row
 * actions, and the places where uploads start.
 */
export function FileBrowser(props: FileBrowserProps) {
  if (props.uploadTrigger) return <BrowserView {...props} trigger={props.uploadTrigger} ownsTrigger={false} />;
  return <BrowserWithOwnUploads {...props} />;
}

function BrowserWithOwnUploads(props: FileBrowserProps) {
  const { membership, flat = false, uploadCapabilities } = props;
  const texts = useBrowserTexts();
  const queryClient = useQueryClient();
  const shownFolderId = useShownFolderId(props.initialFolderId);
  const scope = fileListScopeOf(membership);
  const pickerMode = flat && uploadCapabilities.pickerUpload;
  const destination = useMemo(
    () => (pickerMode ? ({ picker: true } as const) : { folderId: flat ? null : shownFolderId }),
    [pickerMode, flat, shownFolderId],
  );
  const invalidateFolderContents = useCallback(
    (item: UploadQueueItem) =>
      refreshQueries(
        queryClient,
        keysToRefresh('uploadInBrowser', { scope, folderId: item.folderId ?? shownFolderId, fileId: item.fileId }),
      ),
    [queryClient, scope, shownFolderId],
  );
  const trigger = useUploadTrigger({
    destination,
    canUpload: mayUpload(membership),
    dragDrop: uploadCapabilities.dragDrop && (!flat || pickerMode),
    folderUploads: { scope },
    // Replace and new versions are offered on the agency's own files to its admins only.
    isAdmin: membership.role === 'admin',
    // The folder view lists no client uploads, so they take no names there; the picker's
    // destination counts every file.
    filterCollisionCandidates: pickerMode ? undefined : withoutClientUploads,
    invalidateFolderContents,
    texts,
  });
  return <BrowserView {...props} trigger={trigger} ownsTrigger />;
}

function BrowserView({
  basePath = '/files',
  canManage = false,
  flat = false,
  folderLocation,
  hideBreadcrumb = false,
  initialFolderId,
  isAdmin = false,
  membership,
  topBar,
  uploadCapabilities,
  crumbDrops,
  trigger,
  ownsTrigger,
}: FileBrowserProps & { trigger: UploadTrigger; ownsTrigger: boolean }) {
  const texts = useBrowserTexts();
  const { locale } = useLocale();
  const routeFolderId = useShownFolderId(initialFolderId);
  const shownFolderId = flat ? null : routeFolderId;
  const scope = fileListScopeOf(membership);
  const contents = useBrowserContents({ flat, scope, folderId: shownFolderId });
  const filtersShown = flat && !topBar;
  const search = useBrowserSearch();
  const { rows, filtered, filterSelection, toolbarFilters } = useBrowserRows({
    contents,
    flat,
    filtersShown,
    searchParams: search.searchParams,
    sort: search.sort,
    texts,
    locale,
  });
  const selection = useBrowserSelection({ rows, canManage, viewKey: flat ? 'flat' : `folder:${shownFolderId}` });
  const actions = useRowActions({
    scope,
    flat,
    shownFolderId,
    texts,
    locale,
    selectedRows: selection.selectedRows,
    clearSelection: selection.clear,
    enqueueUploads: trigger.enqueue,
  });
  const viewer: BrowserViewer = useMemo(
    () => ({ membership, canManage, flat, addVersion: uploadCapabilities.addVersion }),
    [membership, canManage, flat, uploadCapabilities.addVersion],
  );
  const showOwnBreadcrumb = !topBar && !flat && !hideBreadcrumb;
  const { links, ownCrumbs, topBarCrumbs } = useBrowserLinks({
    basePath,
    initialFolderId,
    flat,
    shownFolderId,
    folderLocation,
    membership,
    contents,
    topBar,
    showOwnBreadcrumb,
    texts,
  });

  // Moving rows by dragging them onto folder rows and crumbs in folder views.
  const drops = useDropMoves({ scope, shownFolderId });
  const dragging = useRowDragging({
    enabled: !flat,
    onDrop: drops.onDrop,
    crumbDrops: [ownCrumbs.drops, topBarCrumbs.drops, ...(crumbDrops ? [crumbDrops] : [])],
  });

  // Where uploads start.
  const pickerMode = flat && uploadCapabilities.pickerUpload;
  const canUpload = mayUpload(membership);
  const showAdd = uploadCapabilities.addButton && (!flat || pickerMode) && (isAdmin || canUpload);
  const addButton = showAdd ? (
    <AddButton
      pickerMode={pickerMode}
      folderId={shownFolderId}
      isAdmin={isAdmin}
      canUpload={canUpload}
      trigger={trigger}
    />
  ) : null;
  const addInTopBar = topBar !== undefined && !isDesktop();

  return dragging.wrap(
    <div className="flex flex-col gap-4" data-testid="file-browser">
      {topBar && <BrowserTopBar crumbs={topBarCrumbs.crumbs} end={addInTopBar ? addButton : null} />}
      {(showOwnBreadcrumb || (addButton && !addInTopBar && !filtersShown)) && (
        <div className="flex min-h-9 items-center justify-between gap-4">
          {showOwnBreadcrumb ? <PortalBreadcrumb crumbs={ownCrumbs.crumbs} alwaysShow /> : <span />}
          {!addInTopBar && !filtersShown && addButton}
        </div>
      )}
      {filtersShown && (
        <FilterToolbar
          filters={toolbarFilters}
          selected={filterSelection}
          onToggle={search.toggleFilter}
          onClearAll={search.clearAllFilters}
          end={addButton}
        />
      )}
      {canManage && selection.selectedRows.length > 0 && (
        <SelectionBar
          count={selection.selectedRows.length}
          texts={texts}
          onClear={selection.clear}
          onShare={actions.shareSelection}
          sharing={actions.sharingSelection}
        />
      )}
      {contents.state !== 'ready' ? (
        <BrowserStates contents={contents} basePath={basePath} texts={texts} flat={flat} canManage={canManage} />
      ) : rows.length === 0 ? (
        <EmptyTable filtered={filtered} canManage={canManage} texts={texts} />
      ) : (
        <BrowserTable
          rows={rows}
          flat={flat}
          viewer={viewer}
          texts={texts}
          sort={search.sort}
          onSort={search.onSort}
          selection={selection.selection}
          selectableKeys={selection.selectableKeys}
          onHeaderBox={selection.onHeaderBox}
          onRowClick={selection.onRowClick}
          {...links}
          {...actions.rowActions}
          dragRows={!flat}
        />
      )}
      <RowActionDialogs {...actions.dialogs} rootFolderId={initialFolderId ?? null} scope={scope} />
      {drops.dialog}
      {ownsTrigger && trigger.uploadInputs}
      {ownsTrigger && trigger.screenOverlays}
    </div>,
  );
}

/** The flat list's upload button in picker mode, else the folder view's add menu. */
function AddButton({
  pickerMode,
  folderId,
  isAdmin,
  canUpload,
  trigger,
}: {
  pickerMode: boolean;
  folderId: string | null;
  isAdmin: boolean;
  canUpload: boolean;
  trigger: UploadTrigger;
}) {
  const texts = useBrowserTexts();
  if (pickerMode)
    return (
      <Button size="sm" onClick={trigger.openUploadFileDialog}>
        <UploadIcon aria-hidden="true" />
        {texts.upload}
      </Button>
    );
  return (
    <AddMenu
      folderId={folderId}
      isAdmin={isAdmin}
      canUpload={canUpload}
      isUploading={trigger.isUploading || trigger.isUploadingFolder}
      openUploadFileDialog={trigger.openUploadFileDialog}
      openUploadFolderDialog={trigger.openUploadFolderDialog}
    />
  );
}

/** What stands in the table's place while the contents are not in. */
function BrowserStates({
  contents,
  basePath,
  texts,
  flat,
  canManage,
}: {
  contents: BrowserContents;
  basePath: string;
  texts: BrowserTexts;
  flat: boolean;
  canManage: boolean;
}) {
  if (contents.state === 'not-found') return <NotAvailable basePath={basePath} texts={texts} />;
  if (contents.state === 'failed') return <LoadFailed basePath={basePath} texts={texts} onRetry={contents.retry} />;
  return <TableSkeleton headings={headingsOf(texts, flat, canManage)} />;
}

function BrowserTopBar({ crumbs, end }: { crumbs: Crumb[]; end: ReactNode }) {
  useAppTopBar({ start: <PortalBreadcrumb crumbs={crumbs} alwaysShow />, end: end ?? undefined });
  return null;
}

function headingsOf(texts: BrowserTexts, flat: boolean, canManage: boolean): string[] {
  return [
    ...(canManage ? [''] : []),
    texts.name,
    ...(flat ? [texts.project] : []),
    texts.lastModified,
    texts.status,
    '',
  ];
}

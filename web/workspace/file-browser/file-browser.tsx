import { useQueryClient } from '@tanstack/react-query';
import { HomeIcon, UploadIcon } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useLocation, useParams, useSearchParams } from 'react-router';
import { toast } from 'sonner';
import { apiClient } from '../../api/api-client';
import { fileQueryKeys, queryKeys } from '../../api/query-keys';
import type { Folder, FolderPathEntry, PortalFile } from '../../api/records/files';
import type { Membership } from '../../api/records/membership';
import { fileListScopeOf } from '../../shared/portal-membership';
import type { ShareStatus } from '../../api/records/sharing';
import { refreshQueries } from '../../api/refresh-queries';
import { keysToRefresh } from '../../api/refresh-rules';
import { portalWebOrigin } from '../../api/session-state';
import { isDesktop } from '../../foundation/base/desktop-bridge';
import { formatMessage } from '../../foundation/base/format-message';
import type { Locale } from '../../foundation/base/locale';
import { useLocale } from '../../foundation/base/locale-provider';
import { useAppTopBar } from '../../shared/app-top-bar';
import { FilterToolbar } from '../../shared/filter-toolbar';
import { PortalBreadcrumb, type Crumb } from '../../shared/portal-breadcrumb';
import { downloadVersion } from '../../shared/download-version';
import { ShareSheet } from '../../shared/sharing/share-sheet';
import { shareStatusLabel } from '../../shared/sharing/share-status';
import { useBulkShare } from '../../shared/sharing/use-bulk-share';
import { UPLOAD_ACCEPT } from '../../shared/uploads/file-types';
import { filterUploadable } from '../../shared/uploads/upload-gate';
import { newUploadItem, type UploadQueueItem } from '../../shared/uploads/upload-item';
import { useUploadTrigger } from '../../shared/uploads/use-upload-trigger';
import { useRowServerAction, useServerAction } from '../../shared/use-server-action';
import { Button } from '../../ui/button';
import { AddMenu } from './add-menu';
import {
  applyFilters,
  buildFilterOptions,
  clearFilters,
  hasActiveFilter,
  readFilterSelection,
  toggleFilterValue,
  type FilterKey,
} from './browser-filters';
import {
  fileRowKey,
  folderRowKey,
  nextSort,
  readSort,
  sortRows,
  writeSort,
  type BrowserRow,
  type SortableColumn,
} from './browser-sort';
import { EmptyTable, LoadFailed, NotAvailable, TableSkeleton } from './browser-states';
import { BrowserTable } from './browser-table';
import { useBrowserTexts, type BrowserTexts } from './browser-texts';
import { filePageAddress, folderPath, searchWithoutTab } from './browser-url';
import { mayUpload, type BrowserViewer } from './file-capabilities';
import { clickHeaderBox, clickRow, clickRowBox, EMPTY_SELECTION, type RowSelection } from './row-selection';
import { toolbarFiltersOf } from './toolbar-filters';
import { useBrowserContents } from './use-browser-contents';
import { MoveDialog } from './moves/move-dialog';
import type { MoveTarget } from './moves/move-rules';
import { useCrumbDropTargets, useRowDragging, type CrumbDrops } from './moves/row-dragging';
import { useDropMoves } from './moves/use-drop-moves';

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

const withoutClientUploads = (files: readonly PortalFile[]) => files.filter((file) => file.uploadedByRole !== 'client');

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
  const queryClient = useQueryClient();
  const location = useLocation();
  const [searchParams, setSearchParams] = useSearchParams();
  const routeFolderId = useShownFolderId(initialFolderId);
  const shownFolderId = flat ? null : routeFolderId;
  const scope = fileListScopeOf(membership);
  const contents = useBrowserContents({ flat, scope, folderId: shownFolderId });
  const collator = useMemo(() => new Intl.Collator(locale), [locale]);
  const filtersShown = flat && !topBar;

  // Several changes in one moment (a burst of filter clicks) become one change of the address.
  // Changes build on the last written parameters, which a render may not have caught up with.
  // The change renders at once instead of as a transition: a click on a header or a chip should
  // paint its result in the next frame, not in slices between other work.
  const pendingChanges = useRef<((params: URLSearchParams) => void)[]>([]);
  const latestParams = useRef(searchParams);
  useEffect(() => {
    latestParams.current = searchParams;
  }, [searchParams]);
  const changeSearch = useCallback(
    (change: (params: URLSearchParams) => void) => {
      pendingChanges.current.push(change);
      if (pendingChanges.current.length > 1) return;
      queueMicrotask(() => {
        const changes = pendingChanges.current;
        pendingChanges.current = [];
        const next = new URLSearchParams(latestParams.current);
        for (const apply of changes) apply(next);
        latestParams.current = next;
        setSearchParams(next, { flushSync: true });
      });
    },
    [setSearchParams],
  );

  const sort = useMemo(() => readSort(searchParams), [searchParams]);
  const onSort = (column: SortableColumn) =>
    changeSearch((params) => writeSort(params, nextSort(readSort(params), column)));

  // Client uploads are listed on the upload tabs, not in a folder view.
  const listedFiles = useMemo(
    () => (flat ? contents.files : withoutClientUploads(contents.files)),
    [flat, contents.files],
  );
  // Only the flat list's toolbar offers filters; a long folder need not be read for them.
  const filterOptions = useMemo(
    () => buildFilterOptions(filtersShown ? listedFiles : [], filterLabelsOf(texts, locale), collator),
    [filtersShown, listedFiles, texts, locale, collator],
  );
  const filterSelection = useMemo(
    () => readFilterSelection(searchParams, filterOptions),
    [searchParams, filterOptions],
  );
  const toolbarFilters = useMemo(() => toolbarFiltersOf(filterOptions, texts), [filterOptions, texts]);
  const filtered = filtersShown && hasActiveFilter(filterSelection);
  const shownFiles = useMemo(
    () => (filtered ? applyFilters(listedFiles, filterSelection) : listedFiles),
    [filtered, listedFiles, filterSelection],
  );
  const rows = useMemo(
    () => sortRows(contents.folders, shownFiles, sort, collator),
    [contents.folders, shownFiles, sort, collator],
  );

  // Selection, cleared whenever the shown folder changes.
  const viewKey = flat ? 'flat' : `folder:${shownFolderId}`;
  const [selectionState, setSelectionState] = useState<{ viewKey: string; selection: RowSelection }>({
    viewKey,
    selection: EMPTY_SELECTION,
  });
  const selection = selectionState.viewKey === viewKey ? selectionState.selection : EMPTY_SELECTION;
  const setSelection = (next: RowSelection) => setSelectionState({ viewKey, selection: next });
  const selectableKeys = useMemo(
    () =>
      canManage
        ? rows.filter((row) => row.kind === 'folder' || row.file.currentVersionId !== null).map((row) => row.key)
        : [],
    [rows, canManage],
  );
  const selectedRows = useMemo(() => {
    if (selection.selected.size === 0) return [];
    const selectable = new Set(selectableKeys);
    return rows.filter((row) => selection.selected.has(row.key) && selectable.has(row.key));
  }, [rows, selection, selectableKeys]);

  const [renamingKey, setRenamingKey] = useState<string | null>(null);
  const [sharedFile, setSharedFile] = useState<PortalFile | null>(null);
  const bulk = useBulkShare({ onClosed: () => setSelection(EMPTY_SELECTION) });
  const shareSelection = () =>
    void bulk.share({
      files: selectedRows.flatMap((row) =>
        row.kind === 'file'
          ? [{ id: row.file.id, name: row.file.name, currentVersionId: row.file.currentVersionId }]
          : [],
      ),
      folderIds: selectedRows.flatMap((row) => (row.kind === 'folder' ? [row.folder.id] : [])),
    });

  const viewer: BrowserViewer = useMemo(
    () => ({ membership, canManage, flat, addVersion: uploadCapabilities.addVersion }),
    [membership, canManage, flat, uploadCapabilities.addVersion],
  );

  // Opening folders, crumbs and files.
  const query = searchWithoutTab(location.search);
  const seedPath = (folderId: string, crumbs: readonly FolderPathEntry[]) =>
    queryClient.setQueryData(fileQueryKeys.path(folderId), crumbs);
  const folderTarget = (folderId: string) => (folderId === initialFolderId ? basePath : folderPath(basePath, folderId));
  const folderLink = (folder: Folder) => ({
    to: folderTarget(folder.id) + query,
    onOpen: () => seedPath(folder.id, [...contents.path, { id: folder.id, name: folder.name }]),
  });
  const fileLink = (file: PortalFile) => ({
    to: filePageAddress(file.id, location.search, flat ? location.pathname + location.search : null),
    // The row is as old as its list: the file page reads the file again only once that is stale.
    onOpen: () =>
      queryClient.setQueryData(
        queryKeys.file(file.id),
        {
          ...file,
          folderId: flat ? file.folderId : (shownFolderId ?? file.folderId),
          location: file.location ?? (folderLocation ? { ...folderLocation } : null),
        },
        { updatedAt: contents.listedAt },
      ),
  });
  const projectLink = (file: PortalFile) => {
    const at = file.location;
    if (!at) return null;
    return membership.role === 'client'
      ? `/projects/${at.projectId}`
      : `/clients/${at.clientId}/projects/${at.projectId}`;
  };

  // Row actions.
  const listChange = { scope, folderId: flat ? undefined : shownFolderId };
  const rename = useServerAction('renameInBrowser', { failure: 'inline' });
  // Archive and Withdraw act at once: each row runs one at a time, rows side by side.
  const archive = useRowServerAction('archiveInBrowser', { failure: 'toast' });
  const withdraw = useRowServerAction('withdrawInBrowser', { failure: 'toast' });
  const rowBusy = (key: string) => archive.isSending(key) || withdraw.isSending(key);
  const onRename = (row: BrowserRow, name: string) =>
    rename.run(
      () =>
        row.kind === 'folder' ? apiClient.renameFolder(row.folder.id, name) : apiClient.renameFile(row.file.id, name),
      listChange,
    );

  const addVersionInput = useRef<HTMLInputElement>(null);
  const addVersionFor = useRef<PortalFile | null>(null);
  const fileHandlers = {
    share: (file: PortalFile) => setSharedFile(file),
    copyLink: (file: PortalFile) => {
      const link = `${portalWebOrigin()}/files/file/${file.id}`;
      const clipboard = navigator.clipboard as Clipboard | undefined;
      (clipboard ? clipboard.writeText(link) : Promise.reject(new Error('no clipboard'))).then(
        () => toast.success(texts.linkCopied),
        () => toast.error(texts.linkNotCopied),
      );
    },
    download: async (file: PortalFile) => {
      if (file.currentVersionId) await downloadVersion(file.currentVersionId, locale);
    },
    addVersion: (file: PortalFile) => {
      addVersionFor.current = file;
      addVersionInput.current?.click();
    },
    withdraw: (file: PortalFile) => {
      const versionId = file.currentVersionId;
      if (versionId) void withdraw.run(fileRowKey(file), () => apiClient.withdrawFileVersion(versionId), listChange);
    },
    archive: (file: PortalFile) => void archive.run(fileRowKey(file), () => apiClient.archiveFile(file.id), listChange),
    move: (file: PortalFile) =>
      setMoving({ id: file.id, name: file.name, type: 'file', sourceFolderId: flat ? file.folderId : shownFolderId }),
  };
  const onArchiveFolder = (folder: Folder) =>
    void archive.run(folderRowKey(folder), () => apiClient.archiveFolder(folder.id), listChange);

  // Moving rows: the dialog, and dragging onto folder rows and crumbs in folder views.
  const [moving, setMoving] = useState<MoveTarget | null>(null);
  const onMoveFolder = (folder: Folder) =>
    setMoving({ id: folder.id, name: folder.name, type: 'folder', sourceFolderId: shownFolderId });
  const drops = useDropMoves({ scope, shownFolderId });
  const markCrumbs = useCrumbDropTargets();

  // Where uploads start.
  const pickerMode = flat && uploadCapabilities.pickerUpload;
  const canUpload = mayUpload(membership);
  const showAdd = uploadCapabilities.addButton && (!flat || pickerMode) && (isAdmin || canUpload);
  const addButton = !showAdd ? null : pickerMode ? (
    <Button size="sm" onClick={trigger.openUploadFileDialog}>
      <UploadIcon aria-hidden="true" />
      {texts.upload}
    </Button>
  ) : (
    <AddMenu
      folderId={shownFolderId}
      isAdmin={isAdmin}
      canUpload={canUpload}
      isUploading={trigger.isUploading || trigger.isUploadingFolder}
      openUploadFileDialog={trigger.openUploadFileDialog}
      openUploadFolderDialog={trigger.openUploadFolderDialog}
    />
  );
  const desktop = isDesktop();
  const addInTopBar = topBar !== undefined && !desktop;

  // Breadcrumbs: the route's top bar, the page, or none.
  const crumbTargets = (entries: readonly FolderPathEntry[]): Crumb[] =>
    entries.map((entry, index) => ({
      label: entry.name,
      to: index === entries.length - 1 ? undefined : folderTarget(entry.id) + query,
      onNavigate: () => seedPath(entry.id, entries.slice(0, index + 1)),
    }));
  const showOwnBreadcrumb = !topBar && !flat && !hideBreadcrumb;
  const crumbFolderIds = [initialFolderId ?? null, ...contents.path.map((entry) => entry.id)];
  const ownCrumbs = markCrumbs(
    showOwnBreadcrumb
      ? [
          {
            label: texts.allFiles,
            icon: <HomeIcon aria-hidden="true" className="size-3.5 text-muted-foreground" />,
            to: contents.path.length > 0 ? basePath + query : undefined,
          },
          ...crumbTargets(contents.path),
        ]
      : [],
    crumbFolderIds,
  );
  const topBarCrumbs = markCrumbs(
    topBar
      ? [
          { label: topBar.rootLabel, to: contents.path.length > 0 ? topBar.rootPath + query : undefined },
          ...crumbTargets(contents.path),
        ]
      : [],
    crumbFolderIds,
  );
  const dragging = useRowDragging({
    enabled: !flat,
    onDrop: drops.onDrop,
    crumbDrops: [ownCrumbs.drops, topBarCrumbs.drops, ...(crumbDrops ? [crumbDrops] : [])],
  });

  let body: ReactNode;
  if (contents.state === 'not-found') body = <NotAvailable basePath={basePath} texts={texts} />;
  else if (contents.state === 'failed')
    body = <LoadFailed basePath={basePath} texts={texts} onRetry={contents.retry} />;
  else if (contents.state === 'loading') body = <TableSkeleton headings={headingsOf(texts, flat, canManage)} />;
  else if (rows.length === 0) body = <EmptyTable filtered={filtered} canManage={canManage} texts={texts} />;
  else
    body = (
      <BrowserTable
        rows={rows}
        flat={flat}
        viewer={viewer}
        texts={texts}
        sort={sort}
        onSort={onSort}
        selection={selection}
        selectableKeys={selectableKeys}
        onHeaderBox={() => setSelection(clickHeaderBox(selection, selectableKeys))}
        onRowClick={(key, modifier, onOwnBox) =>
          setSelection((onOwnBox ? clickRowBox : clickRow)(selection, key, selectableKeys, modifier))
        }
        renamingKey={renamingKey}
        onRenamingChange={setRenamingKey}
        onRename={onRename}
        folderLink={folderLink}
        fileLink={fileLink}
        projectLink={projectLink}
        fileHandlers={fileHandlers}
        onArchiveFolder={onArchiveFolder}
        onMoveFolder={onMoveFolder}
        rowBusy={rowBusy}
        dragRows={!flat}
      />
    );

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
          onToggle={(key, value) => changeSearch((params) => toggleFilterValue(params, key as FilterKey, value))}
          onClearAll={() => changeSearch(clearFilters)}
          end={addButton}
        />
      )}
      {canManage && selectedRows.length > 0 && (
        <div
          className="flex items-center justify-between gap-4 rounded-md border bg-muted/50 px-3 py-2 text-sm"
          data-testid="selection-bar"
        >
          <span className="font-medium">{formatMessage(texts.selected, { count: selectedRows.length })}</span>
          <div className="flex items-center gap-2">
            <Button variant="ghost" size="sm" onClick={() => setSelection(EMPTY_SELECTION)}>
              {texts.clear}
            </Button>
            <Button size="sm" disabled={bulk.collecting} onClick={shareSelection}>
              {texts.share}
            </Button>
          </div>
        </div>
      )}
      {body}
      <input
        ref={addVersionInput}
        type="file"
        hidden
        accept={UPLOAD_ACCEPT}
        data-testid="add-version-input"
        onChange={(event) => {
          const chosen = Array.from(event.currentTarget.files ?? []);
          event.currentTarget.value = '';
          const target = addVersionFor.current;
          const uploadable = filterUploadable(chosen.slice(0, 1), texts);
          if (target && uploadable[0]) trigger.enqueue([newUploadItem(uploadable[0], { fileId: target.id })]);
        }}
      />
      {sharedFile?.currentVersionId && (
        <ShareSheet
          key={sharedFile.currentVersionId}
          open
          onOpenChange={(open) => !open && setSharedFile(null)}
          fileId={sharedFile.id}
          versionId={sharedFile.currentVersionId}
          shareStatus={sharedFile.shareStatus}
          reviewDecision={sharedFile.reviewDecision}
          name={sharedFile.name}
        />
      )}
      {bulk.dialog}
      {moving && (
        <MoveDialog
          key={`${moving.type}:${moving.id}`}
          target={moving}
          rootFolderId={initialFolderId ?? null}
          scope={scope}
          onClose={() => setMoving(null)}
        />
      )}
      {drops.dialog}
      {ownsTrigger && trigger.uploadInputs}
      {ownsTrigger && trigger.screenOverlays}
    </div>,
  );
}

function BrowserTopBar({ crumbs, end }: { crumbs: Crumb[]; end: ReactNode }) {
  useAppTopBar({ start: <PortalBreadcrumb crumbs={crumbs} alwaysShow />, end: end ?? undefined });
  return null;
}

function filterLabelsOf(texts: BrowserTexts, locale: Locale) {
  const status = (value: ShareStatus) => shareStatusLabel(value, locale).label;
  return {
    status: { draft: status('draft'), shared_for_review: status('shared_for_review'), shared: status('shared') },
    category: {
      archive: texts.categoryArchive,
      audio: texts.categoryAudio,
      design: texts.categoryDesign,
      document: texts.categoryDocument,
      image: texts.categoryImage,
      video: texts.categoryVideo,
    },
  };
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

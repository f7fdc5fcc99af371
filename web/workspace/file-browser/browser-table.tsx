import { useVirtualizer } from '@tanstack/react-virtual';
import { ArrowDownIcon, ArrowUpIcon } from 'lucide-react';
import { useCallback, useLayoutEffect, useRef, useState, type MouseEvent } from 'react';
import type { Folder, PortalFile } from '@/api/records/files';
import { formatMessage } from '@/foundation/base/format-message';
import type { ActionOutcome } from '@/shared/use-server-action';
import { Checkbox } from '@/ui/checkbox';
import { cn } from '@/ui/cn';
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@/ui/table';
import { ModifiedCell, NameCell, ProjectCell, SelectCell, StatusCell } from './browser-row-cells';
import type { BrowserRow, SortableColumn, SortState } from './browser-sort';
import type { BrowserTexts } from './browser-texts';
import { fileCapabilities, type BrowserViewer } from './file-capabilities';
import { useRowDrag } from './moves/row-dragging';
import { useRowKeys } from './row-keys';
import { FileRowActions, FolderRowActions, type FileRowHandlers } from './row-menus';
import { headerBoxState, modifierOf, type ClickModifier, type RowSelection } from './row-selection';

/** From this many rows on, only the rows in view are drawn. */
export const VIRTUALIZE_FROM = 150;
/** A row's drawn height, which its action buttons set; rows are still measured as they are drawn. */
const ROW_HEIGHT = 61;

/** Where a name or project link goes, and what to do on the way there. */
export interface RowLink {
  to: string;
  onOpen?: () => void;
}

export interface BrowserTableProps {
  rows: readonly BrowserRow[];
  flat: boolean;
  viewer: BrowserViewer;
  texts: BrowserTexts;
  sort: SortState;
  onSort: (column: SortableColumn) => void;
  selection: RowSelection;
  /** Keys of the rows that can be selected, in display order. */
  selectableKeys: readonly string[];
  onHeaderBox: () => void;
  onRowClick: (key: string, modifier: ClickModifier, onOwnBox: boolean) => void;
  renamingKey: string | null;
  onRenamingChange: (key: string | null) => void;
  onRename: (row: BrowserRow, name: string) => Promise<ActionOutcome | null>;
  folderLink: (folder: Folder) => RowLink;
  fileLink: (file: PortalFile) => RowLink;
  /** The project cell's link of a flat list row; null when the file has no location. */
  projectLink: (file: PortalFile) => string | null;
  fileHandlers: Omit<FileRowHandlers, 'rename'>;
  onArchiveFolder: (folder: Folder) => void;
  onMoveFolder: (folder: Folder) => void;
  /** A row whose Archive or Withdraw is under way: its entries wait until it ends. */
  rowBusy: (key: string) => boolean;
  /** Rows can be dragged onto folder rows and crumbs (folder views). */
  dragRows?: boolean;
}

/** The table of folders and files: sortable headers, the selection boxes and one row per entry. */
export function BrowserTable(props: BrowserTableProps) {
  const { rows, flat, viewer, texts, sort, onSort, selection, selectableKeys } = props;
  const selectable = viewer.canManage;
  const headerBox = headerBoxState(selection, selectableKeys);
  const columnCount = 4 + (selectable ? 1 : 0) + (flat ? 1 : 0);

  return (
    <Table className="table-fixed text-sm" aria-rowcount={rows.length + 1} data-testid="file-browser-table">
      <colgroup>
        {selectable && <col className="w-10" />}
        <col />
        {flat && <col className="w-[18%]" />}
        <col className="w-[22%]" />
        <col className="w-[16%]" />
        <col className="w-24" />
      </colgroup>
      <TableHeader>
        <TableRow aria-rowindex={1}>
          {selectable && (
            <TableHead>
              <Checkbox
                aria-label={texts.selectAll}
                checked={headerBox}
                disabled={selectableKeys.length === 0}
                onClick={(event) => {
                  event.preventDefault();
                  props.onHeaderBox();
                }}
              />
            </TableHead>
          )}
          <SortHeader column="name" label={texts.name} sort={sort} onSort={onSort} />
          {flat && <TableHead>{texts.project}</TableHead>}
          <SortHeader column="lastModifiedAt" label={texts.lastModified} sort={sort} onSort={onSort} />
          <TableHead>{texts.status}</TableHead>
          <TableHead>
            <span className="sr-only">{texts.actions}</span>
          </TableHead>
        </TableRow>
      </TableHeader>
      {rows.length >= VIRTUALIZE_FROM ? <VirtualBody {...props} columnCount={columnCount} /> : <PlainBody {...props} />}
    </Table>
  );
}

function SortHeader({
  column,
  label,
  sort,
  onSort,
}: {
  column: SortableColumn;
  label: string;
  sort: SortState;
  onSort: (column: SortableColumn) => void;
}) {
  const active = sort.key === column;
  const Arrow = sort.dir === 'asc' ? ArrowUpIcon : ArrowDownIcon;
  return (
    <TableHead aria-sort={active ? (sort.dir === 'asc' ? 'ascending' : 'descending') : 'none'}>
      <button
        type="button"
        className="inline-flex cursor-pointer items-center gap-1 uppercase hover:text-foreground"
        onClick={() => onSort(column)}
      >
        {label}
        {active && <Arrow aria-hidden="true" className="size-3.5" />}
      </button>
    </TableHead>
  );
}

/** The nearest ancestor that scrolls, which the long list follows. */
function scrollParentOf(element: HTMLElement | null): HTMLElement | null {
  for (let node = element?.parentElement ?? null; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY === 'auto' || overflowY === 'scroll') return node;
  }
  return document.scrollingElement instanceof HTMLElement ? document.scrollingElement : null;
}

function PlainBody(props: BrowserTableProps) {
  const body = useRef<HTMLTableSectionElement>(null);
  const onKeyDown = useRowKeys(body, props.rows.length, () => {});
  return (
    <TableBody ref={body} onKeyDown={onKeyDown}>
      {props.rows.map((row, index) => (
        <BrowserTableRow key={row.key} {...props} row={row} index={index} />
      ))}
    </TableBody>
  );
}

/** Draws only the rows in view (and a few around), with spacers for the rest. */
function VirtualBody(props: BrowserTableProps & { columnCount: number }) {
  const { rows, columnCount } = props;
  const body = useRef<HTMLTableSectionElement>(null);
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  const [offset, setOffset] = useState(0);

  useLayoutEffect(() => {
    const parent = scrollParentOf(body.current);
    setScroller(parent);
    if (parent && body.current) {
      const top = body.current.getBoundingClientRect().top - parent.getBoundingClientRect().top + parent.scrollTop;
      setOffset(top);
    }
  }, []);

  // eslint-disable-next-line react-hooks/incompatible-library -- the rows read the virtualiser's state afresh each render
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scroller,
    estimateSize: () => ROW_HEIGHT,
    overscan: 5,
    scrollMargin: offset,
    // Heights are kept by position (the default), not by row: the rows are alike, so after a sort
    // every drawn position already has its height and the rows are not drawn a second time.
  });
  const onKeyDown = useRowKeys(body, rows.length, (index) => virtualizer.scrollToIndex(index));
  const items = virtualizer.getVirtualItems();
  const before = items.length > 0 ? items[0]!.start - offset : 0;
  const after = items.length > 0 ? virtualizer.getTotalSize() - (items[items.length - 1]!.end - offset) : 0;

  return (
    <TableBody ref={body} onKeyDown={onKeyDown}>
      {before > 0 && <Spacer height={before} columnCount={columnCount} />}
      {items.map((item) => (
        <BrowserTableRow
          key={rows[item.index]!.key}
          {...props}
          row={rows[item.index]!}
          index={item.index}
          measure={virtualizer.measureElement}
        />
      ))}
      {after > 0 && <Spacer height={after} columnCount={columnCount} />}
    </TableBody>
  );
}

function Spacer({ height, columnCount }: { height: number; columnCount: number }) {
  return (
    <tr aria-hidden="true" style={{ height }}>
      <td colSpan={columnCount} className="p-0" />
    </tr>
  );
}

const isInteractive = (target: EventTarget | null) =>
  target instanceof Element && target.closest('a, button, input, [role="checkbox"], [role="menuitem"]') !== null;

function BrowserTableRow({
  row,
  index,
  measure,
  ...props
}: BrowserTableProps & { row: BrowserRow; index: number; measure?: (element: Element | null) => void }) {
  const { flat, viewer, texts, selection, renamingKey } = props;
  const selectable = viewer.canManage;
  const canSelectRow = selectable && (row.kind === 'folder' || row.file.currentVersionId !== null);
  const selected = selection.selected.has(row.key);
  const renaming = renamingKey === row.key;
  const somethingSelected = selection.selected.size > 0;
  const can = row.kind === 'file' ? fileCapabilities(row.file, viewer) : null;
  const mayRename = row.kind === 'folder' ? viewer.canManage : can!.rename;
  const name = row.kind === 'folder' ? row.folder.name : row.file.name;
  const mayMove = row.kind === 'folder' ? viewer.canManage : can!.move;
  const drag = useRowDrag(row, { enabled: props.dragRows ?? false, draggable: mayMove && !renaming });
  const { setRowRef: setDragRowRef } = drag;
  // Stable, so that a row drawn again is not measured again.
  const setRowRef = useCallback(
    (element: HTMLTableRowElement | null) => {
      measure?.(element);
      setDragRowRef(element);
    },
    [measure, setDragRowRef],
  );

  const onRowClick = (event: MouseEvent) => {
    if (!canSelectRow || renaming || isInteractive(event.target)) return;
    props.onRowClick(row.key, modifierOf(event), false);
  };

  /** Names and project links select instead of opening while a selection exists or a modifier is held. */
  const onLinkClick = (event: MouseEvent, open?: () => void) => {
    const modifier = modifierOf(event);
    if (canSelectRow && modifier !== 'none') {
      event.preventDefault();
      props.onRowClick(row.key, modifier, false);
      return;
    }
    if (selectable && somethingSelected) {
      event.preventDefault();
      return;
    }
    open?.();
  };

  const link = row.kind === 'folder' ? props.folderLink(row.folder) : props.fileLink(row.file);
  const projectTarget = flat && row.kind === 'file' ? props.projectLink(row.file) : null;
  const dash = <span className="text-muted-foreground">{texts.none}</span>;
  const startRenaming = () => props.onRenamingChange(row.key);

  return (
    <TableRow
      ref={setRowRef}
      data-index={index}
      aria-rowindex={index + 2}
      aria-selected={selectable ? selected : undefined}
      data-testid="file-browser-row"
      data-kind={row.kind}
      data-drop-over={drag.isOver || undefined}
      className={cn(
        'group',
        selected && 'bg-accent/60',
        canSelectRow && 'cursor-default',
        drag.isDragging && 'opacity-50',
        drag.isOver && 'bg-primary/10 outline-2 -outline-offset-2 outline-primary',
      )}
      onClick={onRowClick}
      {...drag.rowListeners}
    >
      {selectable && (
        <SelectCell
          label={canSelectRow ? formatMessage(texts.selectRow, { name }) : null}
          selected={selected}
          onClick={(modifier) => props.onRowClick(row.key, modifier, true)}
        />
      )}
      <NameCell
        row={row}
        name={name}
        link={link}
        texts={texts}
        dragHandle={drag.handle}
        renaming={renaming}
        mayRename={mayRename}
        onLinkClick={onLinkClick}
        onStartRenaming={startRenaming}
        onRename={(next) => props.onRename(row, next)}
        onStopRenaming={() => props.onRenamingChange(null)}
      />
      {flat && (
        <TableCell className="truncate">
          {row.kind === 'file' && (
            <ProjectCell file={row.file} target={projectTarget} onClick={(event) => onLinkClick(event)} dash={dash} />
          )}
        </TableCell>
      )}
      <ModifiedCell row={row} texts={texts} dash={dash} />
      <StatusCell row={row} isAdmin={viewer.canManage} dash={dash} />
      <TableCell>
        {row.kind === 'file' ? (
          <FileRowActions
            file={row.file}
            can={can!}
            texts={texts}
            busy={props.rowBusy(row.key)}
            handlers={{ ...props.fileHandlers, rename: startRenaming }}
          />
        ) : (
          viewer.canManage && (
            <FolderRowActions
              texts={texts}
              onRename={startRenaming}
              onMove={() => props.onMoveFolder(row.folder)}
              onArchive={() => props.onArchiveFolder(row.folder)}
              busy={props.rowBusy(row.key)}
            />
          )
        )}
      </TableCell>
    </TableRow>
  );
}

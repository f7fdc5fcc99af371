import {
  closestCenter,
  DndContext,
  DragOverlay,
  KeyboardSensor,
  pointerWithin,
  PointerSensor,
  TouchSensor,
  useDraggable,
  useDroppable,
  useSensor,
  useSensors,
  type Active,
  type Announcements,
  type CollisionDetection,
  type DragEndEvent,
  type KeyboardCoordinateGetter,
  type PointerSensorOptions,
  type UniqueIdentifier,
} from '@dnd-kit/core';
import { GripVerticalIcon } from 'lucide-react';
import {
  useCallback,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type PointerEvent,
  type ReactNode,
  type TouchEvent,
} from 'react';
import { formatMessage } from '@/foundation/base/format-message';
import type { Crumb } from '@/shared/portal-breadcrumb';
import { cn } from '@/ui/cn';
import type { BrowserRow } from '@/workspace/file-browser/browser-sort';
import { FileRowIcon, FolderRowIcon } from '@/workspace/file-browser/file-icon';
import { nextDropTarget } from './move-rules';
import { useMoveTexts, type MoveTexts } from './move-texts';

type RowListeners = {
  onPointerDown: (event: PointerEvent) => void;
  onTouchStart: (event: TouchEvent) => void;
};

/** The row being dragged. */
export interface DraggedRow {
  kind: 'folder' | 'file';
  id: string;
  name: string;
  row: BrowserRow;
}

/** Where a row can be dropped: a folder row, or a crumb standing for a folder (null: the top level). */
export interface DropTarget {
  folderId: string | null;
  label: string;
}

/**
 * A crumb of the browser's path that takes drops. `attach` hands the crumb's element, now and
 * whenever it changes, to the drop target's node setter, and returns the detach.
 */
export interface CrumbDropZone extends DropTarget {
  id: string;
  attach: (setNode: (element: HTMLElement | null) => void) => () => void;
}

const draggedOf = (active: Active | null) => (active?.data.current as DraggedRow | undefined) ?? null;
const targetOf = (data: Record<string, unknown> | undefined) => (data as DropTarget | undefined) ?? null;

export const folderDropId = (folderId: string) => `folder:${folderId}`;
export const crumbDropId = (folderId: string | null, index: number) => `crumb:${index}:${folderId ?? ''}`;

/**
 * A row takes any drop but one onto itself. A file dropped on the top level is taken too, so
 * that the drop can say why it cannot stay there rather than end without a word.
 */
function accepts(dragged: DraggedRow | null, target: DropTarget | null): boolean {
  if (!dragged || !target) return false;
  return !(dragged.kind === 'folder' && target.folderId === dragged.id);
}

const INTERACTIVE = 'button:not([data-drag-handle]), input, textarea, select, [role="checkbox"], [role="menuitem"]';

/**
 * Mouse and pen (primary button) only: touch has its own sensor with a hold. Drags never start
 * on a control of the row, so its buttons and boxes keep working.
 */
class MouseOrPenSensor extends PointerSensor {
  static activators = [
    {
      eventName: 'onPointerDown' as const,
      handler: ({ nativeEvent: event }: PointerEvent, options: PointerSensorOptions) => {
        if (!event.isPrimary || event.button !== 0 || event.pointerType === 'touch') return false;
        if (event.target instanceof Element && event.target.closest(INTERACTIVE)) return false;
        options.onActivation?.({ event });
        return true;
      },
    },
  ];
}

/** Arrow keys step from drop target to drop target in reading order, placing the row on its centre. */
const stepBetweenTargets: KeyboardCoordinateGetter = (event, { context }) => {
  const forward = event.code === 'ArrowDown' || event.code === 'ArrowRight';
  const backward = event.code === 'ArrowUp' || event.code === 'ArrowLeft';
  if (!forward && !backward) return undefined;
  event.preventDefault();
  const dragged = draggedOf(context.active);
  const placed = [];
  for (const container of context.droppableContainers.getEnabled()) {
    const rect = context.droppableRects.get(container.id);
    if (rect && accepts(dragged, targetOf(container.data.current)))
      placed.push({ id: String(container.id), top: rect.top, left: rect.left, rect });
  }
  const nextId = nextDropTarget(
    placed,
    context.over ? String(context.over.id) : null,
    forward ? 'forward' : 'backward',
  );
  const next = placed.find((target) => target.id === nextId);
  const moving = context.collisionRect;
  if (!next || !moving) return undefined;
  return {
    x: next.rect.left + next.rect.width / 2 - moving.width / 2,
    y: next.rect.top + next.rect.height / 2 - moving.height / 2,
  };
};

/**
 * What the row is over: for a pointer the target under it; for the keyboard the target the row
 * was placed on (centres meet), so that picking a row up does not drop it onto a neighbour.
 */
const collisionDetection: CollisionDetection = (args) => {
  const dragged = draggedOf(args.active);
  const usable = args.droppableContainers.filter((container) => accepts(dragged, targetOf(container.data.current)));
  const scoped = { ...args, droppableContainers: usable };
  if (args.pointerCoordinates) return pointerWithin(scoped);
  const nearest = closestCenter(scoped)[0];
  const distance = nearest?.data?.value as number | undefined;
  return nearest && distance !== undefined && distance < 2 ? [nearest] : [];
};

function announcementsOf(texts: MoveTexts): Announcements {
  const name = (active: Active) => draggedOf(active)?.name ?? '';
  const label = (data: Record<string, unknown> | undefined) => targetOf(data)?.label ?? '';
  return {
    onDragStart: ({ active }) => formatMessage(texts.pickedUp, { name: name(active) }),
    onDragOver: ({ active, over }) =>
      over
        ? formatMessage(texts.overTarget, { name: name(active), target: label(over.data.current) })
        : formatMessage(texts.overNothing, { name: name(active) }),
    onDragEnd: ({ active, over }) =>
      over
        ? formatMessage(texts.droppedOn, { name: name(active), target: label(over.data.current) })
        : formatMessage(texts.droppedNowhere, { name: name(active) }),
    onDragCancel: ({ active }) => formatMessage(texts.dragCancelled, { name: name(active) }),
  };
}

/**
 * Dragging rows of a folder view onto folder rows and crumbs: the sensors (a pointer after 8
 * pixels, touch after a still hold of 150 ms, the keyboard from a row's handle), the drawn row
 * that follows the pointer, and the target under it. `wrap` puts the table and the crumb zones
 * inside the drag area.
 */
export function useRowDragging({
  enabled,
  onDrop,
  crumbDrops,
}: {
  enabled: boolean;
  onDrop: (dragged: DraggedRow, target: DropTarget) => void;
  /** The crumbs that take drops, wherever they are drawn. */
  crumbDrops: readonly CrumbDrops[];
}) {
  const texts = useMoveTexts();
  const [dragged, setDragged] = useState<DraggedRow | null>(null);
  const setOverId = (id: UniqueIdentifier | null) => {
    for (const drops of crumbDrops) drops.setOverId(id === null ? null : String(id));
  };
  const sensors = useSensors(
    useSensor(MouseOrPenSensor, { activationConstraint: { distance: 8 } }),
    useSensor(TouchSensor, { activationConstraint: { delay: 150, tolerance: 5 } }),
    useSensor(KeyboardSensor, { coordinateGetter: stepBetweenTargets }),
  );
  const announcements = useMemo(() => announcementsOf(texts), [texts]);
  const stop = () => {
    setDragged(null);
    setOverId(null);
  };
  const onDragEnd = ({ active, over }: DragEndEvent) => {
    stop();
    const row = draggedOf(active);
    const target = targetOf(over?.data.current);
    if (row && target && accepts(row, target)) onDrop(row, target);
  };

  const crumbZones = crumbDrops.flatMap((drops) => drops.zones);
  const wrap = (children: ReactNode) =>
    enabled ? (
      <DndContext
        sensors={sensors}
        collisionDetection={collisionDetection}
        accessibility={{ announcements, screenReaderInstructions: { draggable: texts.dragInstructions } }}
        onDragStart={({ active }) => setDragged(draggedOf(active))}
        onDragOver={({ over }) => setOverId(over?.id ?? null)}
        onDragEnd={onDragEnd}
        onDragCancel={stop}
      >
        {children}
        {crumbZones.map((zone) => (
          <CrumbZone key={zone.id} zone={zone} />
        ))}
        <DragOverlay dropAnimation={null}>{dragged && <DraggedRowPreview dragged={dragged} />}</DragOverlay>
      </DndContext>
    ) : (
      children
    );

  return { wrap };
}

/** Registers a crumb's element, drawn wherever the breadcrumb is, as a drop target. */
function CrumbZone({ zone }: { zone: CrumbDropZone }) {
  const { id, attach, folderId, label } = zone;
  const { setNodeRef } = useDroppable({ id, data: { folderId, label } satisfies DropTarget });
  useLayoutEffect(() => attach(setNodeRef), [attach, setNodeRef]);
  return null;
}

/** Crumbs that take drops: where they are, and who hears which one the row is over. */
export interface CrumbDrops {
  zones: readonly CrumbDropZone[];
  setOverId: (id: string | null) => void;
}

/**
 * Makes crumbs drop targets, wherever the breadcrumb is drawn (the browser, the top bar, a
 * route's own). `mark` takes the crumbs and the folder each stands for (undefined: not a
 * folder); crumbs that lead somewhere become targets and are outlined while a row is over them.
 * Hand the answer's `drops` to the browser that owns the rows.
 */
export function useCrumbDropTargets() {
  const { refFor, attachFor } = useCrumbElements();
  const [overId, setOverId] = useState<string | null>(null);
  return (crumbs: readonly Crumb[], folderIds: readonly (string | null | undefined)[]) => {
    const zones: CrumbDropZone[] = [];
    const marked = crumbs.map((crumb, index): Crumb => {
      const folderId = folderIds[index];
      if (crumb.to === undefined || folderId === undefined) return crumb;
      const id = crumbDropId(folderId, index);
      zones.push({ id, folderId, label: crumb.label, attach: attachFor(id) });
      return { ...crumb, drop: { ref: refFor(id), over: overId === id } };
    });
    const drops: CrumbDrops = { zones, setOverId };
    return { crumbs: marked, drops };
  };
}

/**
 * Hands the elements of crumbs to their drop targets, whichever of the two mounts first: the
 * breadcrumb may be drawn outside the browser (in the top bar). Both sides meet in refs, so a
 * crumb mounting or a target registering re-renders nothing; had the elements been state, each
 * report would re-render the whole browser in the middle of the user's clicks.
 */
function useCrumbElements() {
  const elements = useRef(new Map<string, HTMLElement>());
  const nodeSetters = useRef(new Map<string, (element: HTMLElement | null) => void>());
  const refs = useRef(new Map<string, (element: HTMLElement | null) => void>());
  const attaches = useRef(new Map<string, CrumbDropZone['attach']>());
  const refFor = useCallback((id: string) => {
    let ref = refs.current.get(id);
    if (!ref) {
      ref = (element) => {
        if (element) elements.current.set(id, element);
        else elements.current.delete(id);
        nodeSetters.current.get(id)?.(element);
      };
      refs.current.set(id, ref);
    }
    return ref;
  }, []);
  const attachFor = useCallback((id: string) => {
    let attach = attaches.current.get(id);
    if (!attach) {
      attach = (setNode) => {
        nodeSetters.current.set(id, setNode);
        setNode(elements.current.get(id) ?? null);
        return () => {
          if (nodeSetters.current.get(id) === setNode) nodeSetters.current.delete(id);
        };
      };
      attaches.current.set(id, attach);
    }
    return attach;
  }, []);
  return { refFor, attachFor };
}

/** The row as it follows the pointer: half transparent and raised above the rows it passes. */
function DraggedRowPreview({ dragged }: { dragged: DraggedRow }) {
  const { row } = dragged;
  return (
    <div
      className="flex max-w-80 cursor-grabbing items-center gap-2 rounded-md border bg-background px-3 py-2 text-sm font-medium opacity-50 shadow-lg"
      data-testid="dragged-row"
    >
      {row.kind === 'folder' ? <FolderRowIcon /> : <FileRowIcon file={row.file} />}
      <span className="truncate">{dragged.name}</span>
    </div>
  );
}

/**
 * A table row's part in dragging: it can be picked up (when `draggable`) and, for a folder,
 * takes drops. The row element gets `setRowRef` and the pointer listeners; the keyboard starts
 * from the handle.
 */
export function useRowDrag(row: BrowserRow, { enabled, draggable }: { enabled: boolean; draggable: boolean }) {
  const dragged: DraggedRow =
    row.kind === 'folder'
      ? { kind: 'folder', id: row.folder.id, name: row.folder.name, row }
      : { kind: 'file', id: row.file.id, name: row.file.name, row };
  const drag = useDraggable({ id: `row:${row.key}`, data: dragged, disabled: !enabled || !draggable });
  const drop = useDroppable({
    id: folderDropId(dragged.id),
    data: { folderId: dragged.id, label: dragged.name } satisfies DropTarget,
    disabled: !enabled || row.kind !== 'folder',
  });
  const { setNodeRef: setDragNode } = drag;
  const { setNodeRef: setDropNode } = drop;
  const setRowRef = useCallback(
    (element: HTMLElement | null) => {
      setDragNode(element);
      setDropNode(element);
    },
    [setDragNode, setDropNode],
  );
  // The library types its listeners loosely; these are the handlers its sensors attach.
  const listeners = (drag.listeners ?? {}) as Partial<RowListeners & { onKeyDown: (event: KeyboardEvent) => void }>;
  return {
    setRowRef,
    rowListeners: { onPointerDown: listeners.onPointerDown, onTouchStart: listeners.onTouchStart },
    handle:
      enabled && draggable ? (
        <DragHandle
          name={dragged.name}
          setRef={drag.setActivatorNodeRef}
          onKeyDown={listeners.onKeyDown}
          describedBy={drag.attributes['aria-describedby']}
        />
      ) : null,
    isDragging: drag.isDragging,
    isOver: drop.isOver,
  };
}

function DragHandle({
  name,
  setRef,
  onKeyDown,
  describedBy,
}: {
  name: string;
  setRef: (element: HTMLElement | null) => void;
  onKeyDown: ((event: KeyboardEvent) => void) | undefined;
  describedBy: string | undefined;
}) {
  const texts = useMoveTexts();
  return (
    <button
      type="button"
      ref={setRef}
      data-drag-handle=""
      aria-label={formatMessage(texts.dragHandle, { name })}
      aria-describedby={describedBy}
      className={cn(
        '-ml-1 flex size-5 shrink-0 cursor-grab items-center justify-center rounded-sm text-muted-foreground',
        'opacity-0 group-hover:opacity-100 focus-visible:opacity-100 focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none',
      )}
      onKeyDown={onKeyDown}
    >
      <GripVerticalIcon aria-hidden="true" className="size-3.5" />
    </button>
  );
}

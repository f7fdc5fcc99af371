import { useMemo, useState } from 'react';
import type { BrowserRow } from './browser-sort';
import {
  clickHeaderBox,
  clickRow,
  clickRowBox,
  EMPTY_SELECTION,
  type ClickModifier,
  type RowSelection,
} from './row-selection';

/** The selected rows of the shown view; the selection is cleared whenever the view changes. */
export function useBrowserSelection({
  rows,
  canManage,
  viewKey,
}: {
  rows: readonly BrowserRow[];
  canManage: boolean;
  /** Names the shown folder or list. */
  viewKey: string;
}) {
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

  return {
    selection,
    selectableKeys,
    selectedRows,
    clear: () => setSelection(EMPTY_SELECTION),
    onHeaderBox: () => setSelection(clickHeaderBox(selection, selectableKeys)),
    onRowClick: (key: string, modifier: ClickModifier, onOwnBox: boolean) =>
      setSelection((onOwnBox ? clickRowBox : clickRow)(selection, key, selectableKeys, modifier)),
  };
}

import { useId, useRef, useState, type KeyboardEvent } from 'react';
import { useNavigate } from 'react-router';
import type { Membership } from '@/api/records/membership';
import { BOX_LIMIT, BOX_SHOWN_HITS, SEARCH_PAUSE_MS, searchHitView, type SearchHitTexts } from './search-hit-view';
import { useSearchHits } from './use-search-hits';
import { useTypingPause } from './use-typing-pause';

/**
 * The search box's state: the typed text, the query it settles into after a pause, the first
 * hits of that query, the highlighted row and whether the drop-down is open; with the keys that
 * move through the hits and open one.
 */
export function useSearchBox(membership: Membership, texts: SearchHitTexts) {
  const navigate = useNavigate();
  const listId = useId();
  const field = useRef<HTMLInputElement>(null);
  const [text, setText] = useState('');
  const [query, setQuery] = useState('');
  const [engaged, setEngaged] = useState(false);
  const [highlight, setHighlight] = useState({ query: '', row: 0 });
  const pause = useTypingPause(setQuery, SEARCH_PAUSE_MS);
  const { hits, loading } = useSearchHits(query, BOX_LIMIT);

  const shown = hits.slice(0, BOX_SHOWN_HITS);
  const views = shown.map((hit) => searchHitView(hit, membership.role === 'admin', texts));
  // The first row is highlighted whenever the query changes.
  const row = highlight.query === query ? Math.min(highlight.row, Math.max(shown.length - 1, 0)) : 0;
  const open = engaged && query.trim() !== '';
  const listed = open && !loading && shown.length > 0;

  const moveTo = (next: number) => setHighlight({ query, row: next });
  const dismiss = () => {
    setEngaged(false);
    field.current?.blur();
  };
  const reset = () => {
    pause.cancel();
    setText('');
    setQuery('');
    setEngaged(false);
    field.current?.blur();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const { key } = event;
    if (key !== 'ArrowDown' && key !== 'ArrowUp' && key !== 'Enter' && key !== 'Escape') return;
    if (key === 'Escape') {
      dismiss();
      return;
    }
    if (!open) {
      if (query.trim() !== '' && shown.length > 0) {
        event.preventDefault();
        setEngaged(true);
      }
      return;
    }
    if (!listed) return;
    event.preventDefault();
    if (key === 'ArrowDown') moveTo(Math.min(row + 1, shown.length - 1));
    if (key === 'ArrowUp') moveTo(Math.max(row - 1, 0));
    if (key === 'Enter') {
      const target = views[row]!.to;
      reset();
      void navigate(target);
    }
  };

  return {
    listId,
    field,
    text,
    query,
    hits,
    shown,
    views,
    loading,
    row,
    open,
    listed,
    moveTo,
    reset,
    dismiss,
    onKeyDown,
    onType: (value: string) => {
      setText(value);
      setEngaged(true);
      pause.restart(value);
    },
    engage: () => setEngaged(true),
    /** Empties the field and keeps the focus in it. */
    clear: () => {
      pause.cancel();
      setText('');
      setQuery('');
      field.current?.focus();
    },
  };
}

import { onlineManager } from '@tanstack/react-query';
import { cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import type { SearchHit } from '@/api/records/search';
import { ADMIN, renderInPortal } from '@/testing/render-in-portal';
import { SearchBox } from './search-box';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function fileHits(count: number): SearchHit[] {
  return Array.from({ length: count }, (_, index) => ({
    type: 'file',
    id: `f${index}`,
    name: `Poster ${index}`,
    clientName: 'Acme Co',
    projectName: 'Spring',
  }));
}

function renderBox(hits: SearchHit[] | { error: { code: string } }) {
  const search = vi.spyOn(apiClient, 'search').mockResolvedValue(hits as SearchHit[]);
  const view = renderInPortal(<SearchBox membership={ADMIN} />, { path: '/start' });
  const field = screen.getByRole('combobox', { name: 'Search' });
  return { ...view, search, field, user: userEvent.setup() };
}

const rows = () => within(screen.getByRole('listbox')).getAllByRole('option');
const highlighted = () => rows().findIndex((row) => row.getAttribute('aria-selected') === 'true');

describe('SearchBox', () => {
  it('asks once for seven hits after the typing pause and shows the first six', async () => {
    const { search, field, user } = renderBox(fileHits(7));
    await user.type(field, 'Post');
    await waitFor(() => expect(rows()).toHaveLength(6));
    expect(search).toHaveBeenCalledTimes(1);
    expect(search).toHaveBeenCalledWith('Post', { limit: 7 });
    expect(screen.getByRole('link', { name: 'Show all results' }).getAttribute('href')).toBe('/search?q=Post');
    expect(rows()[0]!.textContent).toBe('Poster 0Acme Co · Spring');
  });

  it('leaves "Show all results" out when six hits came back', async () => {
    const { field, user } = renderBox(fileHits(6));
    await user.type(field, 'Post');
    await waitFor(() => expect(rows()).toHaveLength(6));
    expect(screen.queryByRole('link', { name: 'Show all results' })).toBeNull();
  });

  it('encodes the query in the link to the results page', async () => {
    const { field, user } = renderBox(fileHits(8));
    await user.type(field, 'Q4 & co');
    const showAll = await screen.findByRole('link', { name: 'Show all results' });
    expect(showAll.getAttribute('href')).toBe('/search?q=Q4%20%26%20co');
  });

  it('sends nothing for a query of spaces and stays closed', async () => {
    const { search, field, user } = renderBox(fileHits(2));
    await user.type(field, '   ');
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(search).not.toHaveBeenCalled();
    expect(screen.queryByTestId('search-drop-down')).toBeNull();
  });

  it('shows "Searching…", not "No results", while the search waits for the network to come back', async () => {
    onlineManager.setOnline(false);
    try {
      const { search, field, user } = renderBox(fileHits(2));
      await user.type(field, 'Post');
      expect(await screen.findByText('Searching…')).toBeTruthy();
      expect(screen.queryByText('No results')).toBeNull();
      expect(search).not.toHaveBeenCalled();
      onlineManager.setOnline(true);
      await waitFor(() => expect(rows()).toHaveLength(2));
    } finally {
      onlineManager.setOnline(true);
    }
  });

  it.each([
    [{ error: { code: 'internal_error' } }, 'No results'],
    [[], 'No results'],
  ])('shows "No results" for an empty or failed answer', async (answer, text) => {
    const { field, user } = renderBox(answer);
    await user.type(field, 'zz');
    expect(await screen.findByText(text)).toBeTruthy();
  });

  it.each([
    ['the first row at first', [], 0],
    ['Down moves one row down', ['{ArrowDown}'], 1],
    ['Down stops at the last row', ['{ArrowDown}', '{ArrowDown}', '{ArrowDown}', '{ArrowDown}'], 2],
    ['Up stops at the first row', ['{ArrowUp}', '{ArrowUp}'], 0],
    ['Up moves back', ['{ArrowDown}', '{ArrowDown}', '{ArrowUp}'], 1],
  ])('highlights %s', async (_case, keys, expected) => {
    const { field, user } = renderBox(fileHits(3));
    await user.type(field, 'Post');
    await waitFor(() => expect(rows()).toHaveLength(3));
    for (const key of keys) await user.keyboard(key);
    expect(highlighted()).toBe(expected);
    expect(field.getAttribute('aria-activedescendant')).toBe(rows()[expected]!.id);
  });

  it('highlights the row under the pointer', async () => {
    const { field, user } = renderBox(fileHits(3));
    await user.type(field, 'Post');
    await waitFor(() => expect(rows()).toHaveLength(3));
    await user.hover(rows()[2]!);
    expect(highlighted()).toBe(2);
  });

  it('opens the highlighted hit with Enter and resets the box', async () => {
    const { field, user, router } = renderBox(fileHits(3));
    await user.type(field, 'Post');
    await waitFor(() => expect(rows()).toHaveLength(3));
    await user.keyboard('{ArrowDown}{Enter}');
    expect(router.state.location.pathname).toBe('/files/file/f1');
    expect((field as HTMLInputElement).value).toBe('');
    expect(document.activeElement).not.toBe(field);
    expect(screen.queryByTestId('search-drop-down')).toBeNull();
  });

  it('resets the box when a hit is clicked', async () => {
    const { field, user, router } = renderBox(fileHits(3));
    await user.type(field, 'Post');
    await waitFor(() => expect(rows()).toHaveLength(3));
    await user.click(rows()[2]!);
    expect(router.state.location.pathname).toBe('/files/file/f2');
    expect((field as HTMLInputElement).value).toBe('');
    expect(screen.queryByTestId('search-drop-down')).toBeNull();
  });

  it('closes with Escape and leaves the field; Down opens it again', async () => {
    const { field, user } = renderBox(fileHits(3));
    await user.type(field, 'Post');
    await waitFor(() => expect(rows()).toHaveLength(3));
    await user.keyboard('{Escape}');
    expect(screen.queryByTestId('search-drop-down')).toBeNull();
    expect(document.activeElement).not.toBe(field);
    expect((field as HTMLInputElement).value).toBe('Post');
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    await waitFor(() => expect(rows()).toHaveLength(3));
    expect(highlighted()).toBe(0);
  });

  it('clears the text and the query with the clear button, keeping the focus', async () => {
    const { field, user } = renderBox(fileHits(3));
    await user.type(field, 'Post');
    await waitFor(() => expect(rows()).toHaveLength(3));
    await user.click(screen.getByRole('button', { name: 'Clear search' }));
    expect((field as HTMLInputElement).value).toBe('');
    expect(document.activeElement).toBe(field);
    expect(screen.queryByTestId('search-drop-down')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Clear search' })).toBeNull();
  });
});

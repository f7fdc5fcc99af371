import { cleanup, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import type { SearchHit } from '@/api/records/search';
import { ADMIN, renderInPortal } from '@/testing/render-in-portal';
import { SearchResultsRoute } from './search-results-route';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const HITS: SearchHit[] = [
  { type: 'member', id: 'm1', name: 'Ada North', role: 'admin' },
  { type: 'file', id: 'f1', name: 'Poster.pdf', clientName: 'Acme Co', projectName: 'Spring' },
  { type: 'client', id: 'c1', name: 'Acme Co' },
  { type: 'file', id: 'f2', name: 'Poster v2.pdf', clientName: 'Acme Co', projectName: 'Spring' },
];

function renderPage(path: string, hits: SearchHit[] = HITS) {
  const search = vi.spyOn(apiClient, 'search').mockResolvedValue(hits);
  const view = renderInPortal(<SearchResultsRoute />, { membership: ADMIN, path, route: '/search' });
  return { ...view, search, user: userEvent.setup(), field: screen.getByRole('searchbox', { name: 'Search' }) };
}

describe('SearchResultsRoute', () => {
  it('shows up to fifty hits of the address query in groups of the fixed type order', async () => {
    const { search, field } = renderPage('/search?q=po');
    expect((field as HTMLInputElement).value).toBe('po');
    await screen.findByRole('heading', { name: 'File (2)' });
    expect(search).toHaveBeenCalledWith('po', { limit: 50 });
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Results for “po”');
    const headings = screen.getAllByRole('heading', { level: 2 }).map((heading) => heading.textContent);
    expect(headings).toEqual(['File (2)', 'Client (1)', 'Team member (1)']);
    const files = within(screen.getByTestId('search-group-file')).getAllByRole('link');
    expect(files.map((link) => link.getAttribute('href'))).toEqual(['/files/file/f1', '/files/file/f2']);
  });

  it.each([
    ['no query', '/search', 'Search results', 'Search for a file, project, client, or team member.'],
    ['a query of spaces', '/search?q=%20%20', 'Results for “  ”', 'No results for “  ”.'],
    ['a query without hits', '/search?q=zz', 'Results for “zz”', 'No results for “zz”.'],
  ])('with %s shows its heading and line', async (_case, path, heading, line) => {
    const { search } = renderPage(path, []);
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe(heading);
    // Spaces count: the line is matched as written.
    expect(
      await screen.findByText((_, element) => element?.tagName === 'P' && element.textContent === line),
    ).toBeTruthy();
    if (path !== '/search?q=zz') expect(search).not.toHaveBeenCalled();
  });

  it('replaces q in the address after the pause, and removes it when the field is cleared', async () => {
    const { field, user, router } = renderPage('/search');
    await user.type(field, 'poster');
    await waitFor(() => expect(router.state.location.search).toBe('?q=poster'));
    expect(router.state.historyAction).toBe('REPLACE');
    await user.clear(field);
    await waitFor(() => expect(router.state.location.search).toBe(''));
    expect(router.state.historyAction).toBe('REPLACE');
  });

  it('takes a q changed from outside into the field and the query at once', async () => {
    const { field, search, router } = renderPage('/search?q=po');
    await screen.findByRole('heading', { name: 'File (2)' });
    await router.navigate('/search?q=acme');
    await waitFor(() => expect((field as HTMLInputElement).value).toBe('acme'));
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Results for “acme”');
    await waitFor(() => expect(search).toHaveBeenCalledWith('acme', { limit: 50 }));
  });
});

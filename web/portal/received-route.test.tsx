import { cleanup, screen, within } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import type { ClientUpload } from '@/api/records/client-uploads';
import { renderInPortal } from '@/testing/render-in-portal';
import { ReceivedRoute } from './received-route';

const userEvent = userEventLibrary.setup({ pointerEventsCheck: 0 });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const upload = (id: string, kind: ClientUpload['kind'], uploadedByName: string): ClientUpload => ({
  id,
  name: `${id}.file`,
  kind,
  createdBy: 'u1',
  uploadedByName,
  currentVersionId: `v-${id}`,
  sizeBytes: 1,
  uploadedAt: '2026-03-01T10:00:00Z',
  location: [],
});

async function choose(filter: string, option: string) {
  await userEvent.click(screen.getByRole('button', { name: /^Filters/ }));
  await userEvent.click(await screen.findByRole('button', { name: new RegExp(`^${filter}(?!:)`) }));
  await userEvent.click(screen.getByRole('checkbox', { name: option }));
  await userEvent.keyboard('{Escape}');
}

describe('the Received page', () => {
  it('narrows by its filters and, with everything filtered out, keeps the toolbar and says so', async () => {
    vi.spyOn(apiClient, 'listClientUploads').mockResolvedValue([
      upload('a', 'image', 'Pat'),
      upload('b', 'document', 'Robin'),
      upload('c', 'document', 'Pat'),
    ]);
    renderInPortal(<ReceivedRoute />);
    await screen.findByText('a.file');
    await choose('Uploaded by', 'Robin');
    await choose('Uploaded by', 'Pat');
    expect(screen.getAllByTestId('client-upload-row')).toHaveLength(3);
    await choose('Type', 'Image');
    expect(screen.getAllByTestId('client-upload-row').map((row) => within(row).getByRole('link').textContent)).toEqual([
      'a.file',
    ]);
    // Robin uploaded no image: nothing is left.
    await userEvent.click(screen.getByRole('button', { name: /^Uploaded by: Pat/ }));
    expect(await screen.findByText('No uploads match the selected filters.')).toBeTruthy();
    expect(screen.queryByText('Uploads from clients will land here.')).toBeNull();
    expect(screen.getByRole('button', { name: /^Filters/ })).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Clear all' }));
    expect(screen.getAllByTestId('client-upload-row')).toHaveLength(3);
  });

  it('says nothing was received yet when there is nothing', async () => {
    vi.spyOn(apiClient, 'listClientUploads').mockResolvedValue([]);
    renderInPortal(<ReceivedRoute />);
    expect(await screen.findByText('Nothing received yet')).toBeTruthy();
    expect(screen.getByText('Uploads from clients will land here.')).toBeTruthy();
  });
});

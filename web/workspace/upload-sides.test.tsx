import { cleanup, screen, waitFor, within } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import type { ReactElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import type { PortalFile } from '@/api/records/files';
import type { Membership } from '@/api/records/membership';
import type { Project } from '@/api/records/projects';
import { ADMIN, CLIENT, MEMBER, renderInPortal } from '@/testing/render-in-portal';
import { FileBrowser } from './file-browser/file-browser';
import { FilesRoute } from './files-route';
import { ProjectDetailRoute } from './project-detail-route';
import { ProjectRoute } from './project-route';

const user = userEventLibrary.setup({ pointerEventsCheck: 0 });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  document.body.removeAttribute('style');
});

const SPRING: Project = {
  id: 'p1',
  name: 'Spring campaign',
  clientId: 'c1',
  folderId: 'pf1',
  archivedAt: null,
  lastActivityAt: '',
  fileCount: 1,
};
const listed = (name: string, uploadedByRole: 'admin' | 'client'): PortalFile => ({
  id: `id-${name}`,
  name,
  mimeType: 'application/pdf',
  sizeBytes: 10,
  lastModifiedAt: '',
  currentVersionId: `v-${name}`,
  shareStatus: null,
  reviewDecision: null,
  uploadedByRole,
  createdBy: uploadedByRole === 'admin' ? 'u-admin' : 'u-client',
  ownerName: 'Someone',
  folderId: 'pf1',
  location: null,
});
const pdf = (name: string) => new File(['%PDF'], name, { type: 'application/pdf' });

/** A project folder holding poster.pdf, uploaded by the given side, and the reads around it. */
function projectFolderHolding(uploadedByRole: 'admin' | 'client') {
  vi.spyOn(apiClient, 'getClient').mockResolvedValue({ id: 'c1', name: 'Acme Co', starred: false, folderId: 'cf1' });
  vi.spyOn(apiClient, 'listProjects').mockResolvedValue([SPRING]);
  vi.spyOn(apiClient, 'listFolderContents').mockResolvedValue({
    folders: [],
    files: [listed('poster.pdf', uploadedByRole)],
  });
  vi.spyOn(apiClient, 'getFolderPath').mockResolvedValue([{ id: 'pf1', name: 'Spring campaign' }]);
  vi.spyOn(apiClient, 'listMyClientUploads').mockResolvedValue([]);
  // Each upload ends at its first step, so the batch runs through without storage.
  return vi.spyOn(apiClient, 'requestFileUploadUrl').mockResolvedValue({ error: { code: 'internal_error' } });
}

const UPLOADS = { addButton: true, addVersion: () => true, dragDrop: true, pickerUpload: false };

const SCREENS: [string, ReactElement, Membership, string, string][] = [
  [
    "the browser's folder view, for an admin",
    <FileBrowser key="a" canManage isAdmin membership={ADMIN} uploadCapabilities={UPLOADS} />,
    ADMIN,
    '/files/pf1',
    '/files/:folderId?',
  ],
  ["the browser's folder view, for a member", <FilesRoute key="m" />, MEMBER, '/files/pf1', '/files/:folderId?'],
  [
    "the agency's project page, for a member",
    <ProjectDetailRoute key="p" />,
    MEMBER,
    '/clients/c1/projects/p1',
    '/clients/:clientId/projects/:projectId/:folderId?',
  ],
  [
    "the client project's Uploads tab",
    <ProjectRoute key="c" />,
    CLIENT,
    '/projects/p1?tab=myUploads',
    '/projects/:projectId/:folderId?',
  ],
];

/** The choices offered for poster.pdf, chosen again on the screen. */
async function choicesOffered() {
  await user.upload(await screen.findByTestId('upload-file-input', undefined, { timeout: 5_000 }), pdf('poster.pdf'));
  const question = await screen.findByRole('dialog', { name: '"poster.pdf" already exists' }, { timeout: 5_000 });
  return within(question)
    .getAllByRole('radio')
    .map((option) => (option as HTMLInputElement).value);
}

// Choosing files and answering dialogs take their time in the test document.
const SLOW = { timeout: 20_000 };

describe('the uploader side of each screen', SLOW, () => {
  it.each<[string, 'admin' | 'client', string[]]>([
    ["the browser's folder view, for an admin", 'admin', ['replace', 'add-version', 'keep-both']],
    ["the browser's folder view, for a member", 'admin', ['keep-both']],
    ["the agency's project page, for a member", 'admin', ['replace', 'add-version', 'keep-both']],
    ["the client project's Uploads tab", 'client', ['replace', 'add-version', 'keep-both']],
    ["the client project's Uploads tab", 'admin', ['keep-both']],
  ])('%s, over a file uploaded by the %s side', async (name, uploadedBy, expected) => {
    const [, element, membership, path, route] = SCREENS.find(([screenName]) => screenName === name)!;
    projectFolderHolding(uploadedBy);
    renderInPortal(element, { membership, path, route });
    expect(await choicesOffered()).toEqual(expected);
  });
});

describe('an upload waiting on a question', SLOW, () => {
  it('goes on with its batch after the screen is left', async () => {
    const ticket = projectFolderHolding('admin');
    const { router } = renderInPortal(<FilesRoute />, {
      membership: MEMBER,
      path: '/files/pf1',
      route: '/files/:folderId?',
    });
    await user.upload(await screen.findByTestId('upload-file-input'), [pdf('poster.pdf'), pdf('brief.pdf')]);
    const question = await screen.findByRole('dialog', { name: '"poster.pdf" already exists' });
    await router.navigate('/elsewhere');
    await screen.findByText('Another page');
    expect(screen.queryByTestId('file-browser')).toBeNull();

    await user.click(within(question).getByRole('button', { name: 'Confirm' }));
    await waitFor(() => expect(ticket).toHaveBeenCalledTimes(2));
    expect(ticket.mock.calls.map(([fields]) => fields.fileName)).toEqual(['poster (1).pdf', 'brief.pdf']);
  });
});

// Comment threads in Chromium against the local server: the general thread of a Markdown file
// that the agency delivered to Acme, written by the admin and the client in turn.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { PortalFile } from '../../../web/api/records/files';
import { usePortalUnderTest } from '../support/browser';
import { portalApi } from '../support/portal-api';

const local = usePortalUnderTest();

/** The organisation's files, as the admin lists them. */
async function demoFiles(): Promise<PortalFile[]> {
  const admin = await local.browser.signedInPage('admin@studio-north.test');
  await admin.goto(`${local.server.organizationUrl()}/files`);
  return portalApi(admin).call<PortalFile[]>('GET', '/api/portal/all-files');
}

async function openDemoFile(email: string, name: string): Promise<Page> {
  const file = (await demoFiles()).find((entry) => entry.name === name);
  if (!file) throw new Error(`no demo file ${name}`);
  const page = await local.browser.signedInPage(email);
  await page.goto(`${local.server.organizationUrl()}/files/file/${file.id}`);
  await page.getByRole('region', { name: 'Comments' }).waitFor();
  return page;
}

describe('the general thread', () => {
  it('starts with the first comment, and the admin and the client read each other', async () => {
    const admin = await openDemoFile('admin@studio-north.test', 'readme.md');
    const adminPanel = admin.getByRole('region', { name: 'Comments' });
    await adminPanel.getByText('No comments yet.').waitFor();
    await adminPanel.getByPlaceholder('Add a comment...').fill('  Here is the final readme.  ');
    await adminPanel.getByRole('button', { name: 'Comment' }).click();
    await adminPanel.getByText('Here is the final readme.').waitFor();
    await expect.poll(() => adminPanel.getByText('No comments yet.').count()).toBe(0);

    const client = await openDemoFile('client@acme.test', 'readme.md');
    const clientPanel = client.getByRole('region', { name: 'Comments' });
    await clientPanel.getByText('Here is the final readme.').waitFor();
    await clientPanel.getByPlaceholder('Add a comment...').fill('Thanks, looks right.');
    await clientPanel.getByRole('button', { name: 'Comment' }).click();
    await clientPanel.getByText('Thanks, looks right.').waitFor();

    // One signed-in page at a time: the admin comes back to the file.
    const adminAgain = await openDemoFile('admin@studio-north.test', 'readme.md');
    const panel = adminAgain.getByRole('region', { name: 'Comments' });
    await panel.getByText('Thanks, looks right.').waitFor();
    // The admin may edit or delete the client's reply.
    const reply = panel.getByTestId('comment').filter({ hasText: 'Thanks, looks right.' });
    await reply.getByRole('button', { name: 'Open comment actions' }).click();
    expect(await adminAgain.getByRole('menuitem').allTextContents()).toEqual(['Edit', 'Delete']);
    await adminAgain.keyboard.press('Escape');

    const opening = panel.getByTestId('comment').filter({ hasText: 'Here is the final readme.' });
    await opening.getByRole('button', { name: 'Open comment actions' }).click();
    await adminAgain.getByRole('menuitem', { name: 'Delete' }).click();
    const question = adminAgain.getByRole('dialog');
    await question.getByText('Delete thread?').waitFor();
    await question.getByRole('button', { name: 'Delete' }).click();
    await panel.getByText('No comments yet.').waitFor();
    expect(await panel.getByText('Thanks, looks right.').count()).toBe(0);
  });

  it('keeps a client away from a version that was not shared with them', async () => {
    const draft = (await demoFiles()).find((entry) => entry.name === 'proposal.docx');
    expect(draft?.currentVersionId).toBeTruthy();
    const client = await local.browser.signedInPage('client@acme.test');
    await client.goto(`${local.server.organizationUrl()}/files`);
    const answer = await client.evaluate(async (versionId) => {
      const response = await fetch(`/api/portal/versions/${versionId}/comments`, { credentials: 'include' });
      return (await response.json()) as { error?: { code: string } };
    }, draft!.currentVersionId!);
    expect(answer.error?.code).toBe('file_version_not_found');
  });
});

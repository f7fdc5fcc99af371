// Sharing against the local server from signed-in pages, as the share sheet and the bulk dialog
// send it: a share for a decision mails the client with the note, the client decides, and a bulk
// share of two folders and a file answers the counts the server's own states predict.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { PortalFile, FileVersion } from '../../../web/api/records/files';
import type { BulkShareResult, ShareTarget } from '../../../web/api/records/sharing';
import { canWithdraw, isReshare } from '../../../web/shared/sharing/share-status';
import { mergeShareTargets } from '../../../web/shared/sharing/bulk-share';
import { usePortalUnderTest } from '../support/browser';
import { portalApi } from '../support/portal-api';

const local = usePortalUnderTest();

async function signedIn(email: string): Promise<Page> {
  const page = await local.browser.signedInPage(email);
  await page.goto(`${local.server.organizationUrl()}/files`);
  return page;
}

const fileNamed = (files: PortalFile[], name: string) => {
  const file = files.find((entry) => entry.name === name);
  if (!file?.currentVersionId) throw new Error(`the demo data has no active ${name}`);
  return { ...file, currentVersionId: file.currentVersionId };
};

const latest = (versions: FileVersion[]) => versions.reduce((a, b) => (a.versionNumber > b.versionNumber ? a : b));

describe('sharing one version', () => {
  it('mails the client with the trimmed note; after their approval it can no longer be withdrawn', async () => {
    const admin = portalApi(await signedIn('admin@studio-north.test'));
    const proposal = fileNamed(await admin.call<PortalFile[]>('GET', '/api/portal/all-files'), 'proposal.docx');
    expect(proposal.shareStatus).toBe('draft');
    await admin.call('POST', `/api/portal/versions/${proposal.currentVersionId}/share`, {
      intent: 'review',
      note: 'Please check the pricing page.',
    });
    const mail = (await local.server.outbox()).find(
      (message) => message.to === 'client@acme.test' && message.subject.includes('proposal.docx'),
    );
    expect(mail?.text).toContain('Please check the pricing page.');

    const client = portalApi(await signedIn('client@acme.test'));
    const seen = latest(await client.call<FileVersion[]>('GET', `/api/portal/files/${proposal.id}/versions`));
    expect([seen.shareStatus, seen.reviewDecision]).toEqual(['shared_for_review', null]);
    await client.call('POST', `/api/portal/versions/${seen.id}/approve`);

    const again = portalApi(await signedIn('admin@studio-north.test'));
    const decided = latest(await again.call<FileVersion[]>('GET', `/api/portal/files/${proposal.id}/versions`));
    expect([decided.shareStatus, decided.reviewDecision]).toEqual(['shared_for_review', 'approved']);
    expect(canWithdraw({ ...decided, isAdmin: true })).toBe(false);
    await expect(again.call('POST', `/api/portal/versions/${decided.id}/withdraw`)).rejects.toThrow(
      /invalid_review_transition/,
    );
  });

  it('sharing a delivered version again only notifies the client once more', async () => {
    const admin = portalApi(await signedIn('admin@studio-north.test'));
    const readme = fileNamed(await admin.call<PortalFile[]>('GET', '/api/portal/all-files'), 'readme.md');
    expect(isReshare('delivery', readme)).toBe(true);
    const mailsToClient = async () =>
      (await local.server.outbox()).filter(
        (message) => message.to === 'client@acme.test' && message.subject.includes('readme.md'),
      ).length;
    const before = await mailsToClient();
    await admin.call('POST', `/api/portal/versions/${readme.currentVersionId}/share`, { intent: 'delivery' });
    const after = await admin.call<PortalFile[]>('GET', '/api/portal/all-files');
    expect(fileNamed(after, 'readme.md').shareStatus).toBe('shared');
    expect(await mailsToClient()).toBe(before + 1);
  });
});

describe('sharing a selection', () => {
  it('of two project folders and a file inside one of them shares each version once, with counts that match', async () => {
    const admin = portalApi(await signedIn('admin@studio-north.test'));
    const files = await admin.call<PortalFile[]>('GET', '/api/portal/all-files');
    const hero = fileNamed(files, 'hero.png');
    const folderIds = [...new Set(files.map((file) => file.location?.projectFolderId).filter(Boolean))] as string[];
    expect(folderIds).toHaveLength(2);

    const perFolder = await Promise.all(
      folderIds.map((id) => admin.call<ShareTarget[]>('GET', `/api/portal/folders/${id}/shareable-versions`)),
    );
    const targets = mergeShareTargets([
      { fileId: hero.id, fileVersionId: hero.currentVersionId, name: hero.name },
      ...perFolder.flat(),
    ]);
    expect(targets.filter((target) => target.fileId === hero.id)).toHaveLength(1);
    expect(targets.map((target) => target.name)).not.toContain('voiceover.mp3');

    // What the server's states predict: a version awaiting a decision is already shared for one.
    const stateOf = new Map(files.map((file) => [file.currentVersionId, file]));
    const expected = targets.map((target) => {
      const file = stateOf.get(target.fileVersionId);
      return file && isReshare('review', file) ? 'already_shared' : 'shared';
    });
    const answer = await admin.call<BulkShareResult[]>('POST', '/api/portal/versions/share', {
      fileVersionIds: targets.map((target) => target.fileVersionId),
      intent: 'review',
    });
    expect(answer.map((entry) => entry.fileVersionId)).toEqual(targets.map((target) => target.fileVersionId));
    expect(answer.map((entry) => entry.status)).toEqual(expected);
    expect(expected).toContain('already_shared');
    expect(expected).toContain('shared');
  });
});

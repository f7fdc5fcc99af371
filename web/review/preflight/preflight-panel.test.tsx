import { cleanup, screen, waitFor, within } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import type { PortalFile } from '@/api/records/files';
import type { PreflightFinding, PreflightReport } from '@/api/records/preflight';
import { FileReviewProvider, type FileReview } from '@/review/file-page/file-review-context';
import type { ShownVersion } from '@/review/file-page/review-types';
import { ADMIN, renderInPortal } from '@/testing/render-in-portal';
import { PreflightPanel } from './preflight-panel';
import {
  PreflightSession,
  usePreflightActions,
  usePreflightOverlays,
  usePreflightPanelActive,
} from './preflight-session';

const userEvent = userEventLibrary.setup({ pointerEventsCheck: 0 });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const version: ShownVersion = {
  id: 'v1',
  versionNumber: 1,
  name: 'guide.pdf',
  mimeType: 'application/pdf',
  sizeBytes: 1000,
  shareStatus: 'draft',
  reviewDecision: null,
  uploaderRole: 'admin',
};

function finding(overrides: Partial<PreflightFinding>): PreflightFinding {
  return {
    id: 'f1',
    kind: 'spelling',
    quote: 'recieve',
    page: 4,
    offset: 10,
    source: 'rule',
    carriedForward: false,
    resolvedAt: null,
    positionRects: [{ page: 4, xPercent: 10, yPercent: 20, widthPercent: 5, heightPercent: 1.5 }],
    ...overrides,
  };
}

/** Shows the share button as the page does, and the highlight layer of page 4 with the Preflight tab active. */
function PageStandIn({ onShare }: { onShare: () => void }) {
  usePreflightPanelActive(true);
  const actions = usePreflightActions();
  const overlays = usePreflightOverlays();
  return (
    <>
      <button type="button" disabled={!actions.shareReady} onClick={() => actions.gateShare(onShare)}>
        Share
      </button>
      <div data-testid="page-4">
        {overlays.renderPageOverlay?.({ page: 4, zoom: 100, surface: null, panning: false })}
      </div>
    </>
  );
}

function renderPanel(report: PreflightReport, { shownVersion = version, onShare = vi.fn(), goToPage = vi.fn() } = {}) {
  vi.spyOn(apiClient, 'readPreflight').mockResolvedValue(report);
  const review: FileReview = {
    fileId: 'file1',
    file: { id: 'file1', name: shownVersion.name } as PortalFile,
    version: shownVersion,
    membership: ADMIN,
    isAdmin: true,
    canDownload: true,
    pinMode: 'coordinate',
    viewMode: 'paginated',
    page: 1,
    pageCount: 12,
    zoom: 100,
    goToPage,
    showPanel: vi.fn(),
    panning: false,
  };
  renderInPortal(
    <FileReviewProvider value={review}>
      <PreflightSession>
        <PageStandIn onShare={onShare} />
        <PreflightPanel />
      </PreflightSession>
    </FileReviewProvider>,
  );
  return { onShare, goToPage, review };
}

describe('the Preflight panel', () => {
  it.each<[string, PreflightReport, string[]]>([
    ['never checked', { preflight: null, findings: [] }, ['No preflight has run yet.', 'Run Preflight']],
    ['queued', { preflight: { status: 'pending', partialReason: null }, findings: [] }, ['Preflight queued']],
    [
      'failed',
      { preflight: { status: 'failed', partialReason: null }, findings: [] },
      ['The preflight check failed.', 'Retry'],
    ],
    [
      'unreadable',
      { preflight: { status: 'finished', partialReason: 'unreadable' }, findings: [] },
      ["Preflight couldn't extract readable text from this document."],
    ],
    ['clean', { preflight: { status: 'finished', partialReason: null }, findings: [] }, ['No problems found']],
    [
      'partial',
      { preflight: { status: 'finished', partialReason: 'pages' }, findings: [finding({})] },
      ['Partially checked', 'Preflight only checked a limited number of pages.', 'recieve'],
    ],
  ])('%s', async (_name, report, texts) => {
    renderPanel(report);
    for (const text of texts) expect(await screen.findByText(text)).toBeTruthy();
  });

  it('lists findings in page order with their details, no badge when finished with findings', async () => {
    renderPanel({
      preflight: { status: 'finished', partialReason: null },
      findings: [
        finding({ id: 'a', page: null, offset: null, kind: 'annotation', quote: ' ' }),
        finding({ id: 'b', page: 2, quote: 'the the', kind: 'repeated_word', carriedForward: true }),
        finding({ id: 'c', page: 1, quote: 'seperate' }),
      ],
    });
    const rows = await screen.findAllByRole('listitem');
    expect(rows.map((row) => row.textContent)).toEqual([
      'seperatePage 1 · Spelling · RuleResolve',
      'the thePage 2 · Repeated words · Rule · Carried forwardResolve',
      'Leftover annotationsRuleResolve',
    ]);
    expect(screen.queryByText('No problems found')).toBeNull();
  });

  it('highlights a chosen finding on its page until it is resolved', async () => {
    const resolve = vi.spyOn(apiClient, 'resolveFinding').mockResolvedValue({ success: true });
    const { goToPage } = renderPanel({
      preflight: { status: 'finished', partialReason: null },
      findings: [finding({})],
    });
    await userEvent.click(await screen.findByRole('button', { name: /recieve/ }));
    expect(goToPage).toHaveBeenCalledWith(4);
    const box = within(screen.getByTestId('page-4')).getByTestId('preflight-highlights')
      .firstElementChild as HTMLElement;
    expect(box.style.left).toBe('10%');
    expect(box.style.top).toBe('20%');

    vi.spyOn(apiClient, 'readPreflight').mockResolvedValue({
      preflight: { status: 'finished', partialReason: null },
      findings: [finding({ resolvedAt: '2026-12-15T09:00:00.000Z' })],
    });
    await userEvent.click(screen.getByRole('button', { name: 'Resolve' }));
    expect(resolve).toHaveBeenCalledWith('f1');
    await waitFor(() => expect(screen.queryByTestId('preflight-highlights')).toBeNull());
  });
});

describe('the share gate', () => {
  it('asks about unresolved findings and proceeds to the share sheet', async () => {
    const { onShare } = renderPanel({
      preflight: { status: 'finished', partialReason: null },
      findings: [finding({}), finding({ id: 'f2' }), finding({ id: 'f3', resolvedAt: 'x' })],
    });
    await userEvent.click(await screen.findByRole('button', { name: 'Share' }));
    expect(await screen.findByText('Unresolved Findings (2)')).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Proceed' }));
    expect(onShare).toHaveBeenCalledOnce();
  });

  it('offers a check before sharing a version never checked', async () => {
    const trigger = vi.spyOn(apiClient, 'triggerPreflight').mockResolvedValue({ success: true });
    const { onShare } = renderPanel({ preflight: null, findings: [] });
    await userEvent.click(await screen.findByRole('button', { name: 'Share' }));
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByText('Run Preflight before sharing?')).toBeTruthy();
    await userEvent.click(within(dialog).getByRole('button', { name: 'Run Preflight' }));
    expect(trigger).toHaveBeenCalledWith('v1');
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(onShare).not.toHaveBeenCalled();
  });

  it('opens the share sheet at once when every finding is resolved', async () => {
    const { onShare } = renderPanel({
      preflight: { status: 'finished', partialReason: null },
      findings: [finding({ resolvedAt: 'x' })],
    });
    await userEvent.click(await screen.findByRole('button', { name: 'Share' }));
    expect(onShare).toHaveBeenCalledOnce();
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

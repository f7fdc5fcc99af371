import { useQuery } from '@tanstack/react-query';
import { useCallback, useMemo, useRef, useState, type ReactNode } from 'react';
import { Link, useLocation, useNavigate, useSearchParams } from 'react-router';
import { isMissingOrForbidden } from '@/api/api-request-error';
import { portalQueries } from '@/api/portal-queries';
import type { FileVersion, PortalFile } from '@/api/records/files';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { CommentSession, useCommentOverlays } from '@/review/comments/comment-session';
import { useCommentSession } from '@/review/comments/comment-session-context';
import {
  PreflightSession,
  usePreflightActions,
  usePreflightOverlays,
  usePreflightPanelActive,
} from '@/review/preflight/preflight-session';
import { FilePreview, type FilePreviewProps } from '@/review/viewers/file-preview';
import type { ContinuousOperations } from '@/review/viewers/pdf/pdf-continuous-viewer';
import { readZoom, writeZoom } from '@/review/viewers/preview-storage';
import { combineOverlays } from '@/review/viewers/viewer-overlays';
import { usePortalMembership } from '@/shared/portal-membership';
import { ShareSheet } from '@/shared/sharing/share-sheet';
import { ShareBadge } from '@/shared/sharing/share-status-pill';
import { fileCategoryOf } from '@/shared/uploads/file-types';
import { Button } from '@/ui/button';
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '@/ui/card';
import { backTarget, type BackTarget } from './back-target';
import { useEscapeRouting } from './escape-layers';
import { FilePageHead } from './file-page-head';
import { filePageEn, filePageNl } from './file-page-texts';
import { EscapeLayersProvider, FileReviewProvider, useFileReview, type FileReview } from './file-review-context';
import { LoadingSpinner } from './loading-spinner';
import type { PinMode, ReviewPanel, ViewMode } from './review-types';
import { AdminSideCard, CommentsColumn } from './side-card';
import { useVersionActions } from './use-version-actions';
import { activeVersions, shownVersion, versionPermissions } from './version-rules';
import { VersionToolbar } from './version-toolbar';

export interface FilePageProps {
  fileId: string;
  /** The signed-in user's stored view mode for PDFs. */
  viewMode: ViewMode;
}

/** One file full-window: its versions, the preview, the side panels and the version actions. */
export function FilePage({ fileId, viewMode }: FilePageProps) {
  const t = useT(filePageEn, filePageNl);
  const { locale } = useLocale();
  const membership = usePortalMembership();
  const isAdmin = membership.role === 'admin';
  // A row the browser put into the cache shows at once and is read again straight away: a list
  // row is not the whole record, and it may be older than the cache can tell.
  const file = useQuery({ ...portalQueries(locale).file(fileId), refetchOnMount: 'always' });
  const location = useLocation();
  const navigate = useNavigate();
  const back: BackTarget = file.data
    ? backTarget(location.search, file.data, isAdmin)
    : { pathname: '/files', search: '' };
  const goBack = useCallback(
    () => void navigate({ pathname: back.pathname, search: back.search }),
    [navigate, back.pathname, back.search],
  );
  const escapeLayers = useEscapeRouting(goBack);

  let content: ReactNode;
  if (file.data) {
    content = <FileView file={file.data} back={back} defaultViewMode={viewMode} />;
  } else if (file.isError) {
    const missing = isMissingOrForbidden(file.error);
    content = (
      <FailureCard
        title={missing ? t.notAvailableTitle : t.failedTitle}
        text={missing ? t.notAvailableText : t.failedText}
        onRetry={missing ? undefined : () => void file.refetch()}
      />
    );
  } else {
    content = <LoadingSpinner label={t.loadingPreview} className="h-full" />;
  }
  return (
    <EscapeLayersProvider value={escapeLayers}>
      <div className="flex h-full flex-col">{content}</div>
    </EscapeLayersProvider>
  );
}

function FailureCard({ title, text, onRetry }: { title: string; text: string; onRetry?: () => void }) {
  const t = useT(filePageEn, filePageNl);
  return (
    <div className="flex h-full items-center justify-center p-8">
      <Card className="w-full max-w-md text-center">
        <CardHeader>
          <CardTitle>{title}</CardTitle>
          <CardDescription>{text}</CardDescription>
        </CardHeader>
        {(onRetry || !isDesktop()) && (
          <CardContent className="flex justify-center gap-2">
            {onRetry && <Button onClick={onRetry}>{t.tryAgain}</Button>}
            {!isDesktop() && (
              <Button variant="outline" asChild>
                <Link to="/files">{t.backToFiles}</Link>
              </Button>
            )}
          </CardContent>
        )}
      </Card>
    </div>
  );
}

interface FileViewProps {
  file: PortalFile;
  back: BackTarget;
  defaultViewMode: ViewMode;
}

/** The loaded file: which version shows, and the page state that outlives a change of version. */
function FileView({ file, back, defaultViewMode }: FileViewProps) {
  const t = useT(filePageEn, filePageNl);
  const { locale } = useLocale();
  const versions = useQuery(portalQueries(locale).fileVersions(file.id));
  const [chosenVersionId, setChosenVersionId] = useState<string | null>(null);
  const [viewMode, setViewMode] = useState<ViewMode>(defaultViewMode);
  const [panelCollapsed, setPanelCollapsed] = useState(false);
  // The zoom is kept per file, across its versions.
  const [zoom, setZoom] = useState(() => readZoom(file.id));
  const changeZoom = useCallback(
    (next: number) => {
      setZoom(next);
      writeZoom(file.id, next);
    },
    [file.id],
  );

  const shown = versions.data ? shownVersion(versions.data, chosenVersionId) : null;
  if (!shown) {
    const failed = !versions.data && versions.isError && !versions.isFetching;
    return (
      <>
        <FilePageHead title={<FileTitle name={file.name} />} back={back} />
        <div className="flex flex-1 flex-col items-center justify-center gap-3 text-sm text-muted-foreground">
          <p>{versions.data ? t.noActiveVersions : failed ? t.versionsFailed : t.loadingVersions}</p>
          {failed && (
            <Button variant="outline" onClick={() => void versions.refetch()}>
              {t.tryAgain}
            </Button>
          )}
        </div>
      </>
    );
  }
  return (
    <VersionView
      key={shown.id}
      file={file}
      versions={activeVersions(versions.data ?? [])}
      shown={shown}
      back={back}
      onChoose={setChosenVersionId}
      viewMode={viewMode}
      onViewModeChange={setViewMode}
      zoom={zoom}
      onZoomChange={changeZoom}
      panelCollapsed={panelCollapsed}
      onPanelCollapsedChange={setPanelCollapsed}
    />
  );
}

function FileTitle({ name, badge }: { name: string; badge?: ReactNode }) {
  return (
    <>
      <h1 className="truncate text-sm font-semibold">{name}</h1>
      {badge}
    </>
  );
}

interface VersionViewProps {
  file: PortalFile;
  versions: readonly FileVersion[];
  shown: FileVersion;
  back: BackTarget;
  onChoose: (versionId: string | null) => void;
  viewMode: ViewMode;
  onViewModeChange: (mode: ViewMode) => void;
  zoom: number;
  onZoomChange: (zoom: number) => void;
  panelCollapsed: boolean;
  onPanelCollapsedChange: (collapsed: boolean) => void;
}

function pinModeOf(version: FileVersion): PinMode {
  const category = fileCategoryOf(version.name, version.mimeType);
  if (category === 'image' || (category === 'document' && version.mimeType === 'application/pdf')) return 'coordinate';
  if (category === 'audio' || category === 'video') return 'timestamp';
  return 'none';
}

/**
 * Everything that belongs to one shown version. It is rendered afresh when the shown version
 * changes, which returns the page number, the panels' filters, pins and drafts to their start.
 */
function VersionView(props: VersionViewProps) {
  const { file, shown, viewMode, zoom, onViewModeChange, onPanelCollapsedChange } = props;
  const membership = usePortalMembership();
  const isAdmin = membership.role === 'admin';
  const [page, setPage] = useState(1);
  const [pageCount, setPageCount] = useState<number | null>(null);
  const [panning, setPanning] = useState(false);
  const continuous = useRef<ContinuousOperations>(null);
  const [searchParams, setSearchParams] = useSearchParams();

  const showPanel = useCallback(
    (panel: ReviewPanel, options?: { replace?: boolean }) => {
      setSearchParams(
        (params) => {
          const next = new URLSearchParams(params);
          if (panel === 'preflight') next.set('tab', 'preflight');
          else next.delete('tab');
          return next;
        },
        { replace: options?.replace ?? false },
      );
      if (panel === 'preflight') onPanelCollapsedChange(false);
    },
    [setSearchParams, onPanelCollapsedChange],
  );

  const goToPage = useCallback(
    (target: number) => {
      if (viewMode === 'scroll' && continuous.current) continuous.current.scrollToPage(target);
      else setPage(target);
    },
    [viewMode],
  );

  // Leaving continuous mode keeps the page that was in view.
  const toggleViewMode = useCallback(() => {
    if (viewMode === 'scroll') {
      if (continuous.current) setPage(continuous.current.currentPage());
      onViewModeChange('paginated');
    } else {
      onViewModeChange('scroll');
    }
  }, [viewMode, onViewModeChange]);

  const review = useMemo<FileReview>(
    () => ({
      fileId: file.id,
      file,
      version: shown,
      membership,
      isAdmin,
      canDownload: versionPermissions(membership, shown).download,
      pinMode: pinModeOf(shown),
      viewMode,
      page,
      pageCount,
      zoom,
      goToPage,
      showPanel,
      panning,
    }),
    [file, shown, membership, isAdmin, viewMode, page, pageCount, zoom, goToPage, showPanel, panning],
  );

  return (
    <FileReviewProvider value={review}>
      <CommentSession>
        <PreflightSession>
          <VersionLayout
            {...props}
            requestedPanel={searchParams.get('tab') === 'preflight' ? 'preflight' : 'comments'}
            preview={{
              page,
              onPageChange: setPage,
              onPageCount: setPageCount,
              onToggleViewMode: toggleViewMode,
              continuous,
              onPanningChange: setPanning,
            }}
          />
        </PreflightSession>
      </CommentSession>
    </FileReviewProvider>
  );
}

type PagePreviewState = Pick<
  FilePreviewProps,
  'page' | 'onPageChange' | 'onPageCount' | 'onToggleViewMode' | 'continuous' | 'onPanningChange'
>;

function VersionLayout({
  versions,
  shown,
  file,
  back,
  onChoose,
  panelCollapsed,
  onPanelCollapsedChange,
  requestedPanel,
  preview,
  viewMode,
  zoom,
  onZoomChange,
}: VersionViewProps & { requestedPanel: ReviewPanel; preview: PagePreviewState }) {
  const membership = usePortalMembership();
  const isAdmin = membership.role === 'admin';
  const preflight = usePreflightActions();
  const overlays = combineOverlays(usePreflightOverlays(), useCommentOverlays());
  const allowed = versionPermissions(membership, shown);
  const { requestComment } = useCommentSession();
  const actions = useVersionActions(file, shown, () => onChoose(null), requestComment);
  const category = fileCategoryOf(shown.name, shown.mimeType);
  const hasPanels = category !== 'archive';
  const adminCard = isAdmin && hasPanels;
  const panel: ReviewPanel =
    isAdmin && requestedPanel === 'preflight' && !preflight.unavailableReason ? 'preflight' : 'comments';
  // The finding's highlight stays on the page while the card is hidden.
  usePreflightPanelActive(adminCard && panel === 'preflight');
  const { showPanel } = useFileReview();
  const cardShown = adminCard && !panelCollapsed;
  const [shareOpen, setShareOpen] = useState(false);

  return (
    <>
      <FilePageHead
        title={
          <FileTitle
            name={file.name}
            badge={
              <ShareBadge
                shareStatus={shown.shareStatus}
                reviewDecision={shown.reviewDecision}
                uploaderRole={shown.uploaderRole}
                isAdmin={isAdmin}
              />
            }
          />
        }
        back={back}
        toolbar={
          <VersionToolbar
            versions={versions}
            shown={shown}
            allowed={allowed}
            shareReady={preflight.shareReady}
            busy={actions.busy}
            actions={{
              ...actions,
              choose: onChoose,
              share: () => preflight.gateShare(() => setShareOpen(true)),
              runPreflight: preflight.runPreflight,
              runPreflightDisabled: preflight.runPreflightDisabled,
            }}
          />
        }
      />
      <div className="relative flex min-h-0 flex-1">
        <div
          className="relative min-w-0 flex-1 transition-[margin] duration-100"
          style={{
            marginRight: adminCard ? (cardShown ? '23rem' : '4.25rem') : undefined,
            ['--viewer-controls-right' as string]: cardShown ? '23rem' : '1rem',
          }}
        >
          <FilePreview
            {...preview}
            version={shown}
            overlays={overlays}
            zoom={zoom}
            onZoomChange={onZoomChange}
            viewMode={viewMode}
            onDownload={allowed.download ? actions.download : null}
          />
        </div>
        {adminCard && (
          <AdminSideCard
            panel={panel}
            onPanelChange={showPanel}
            preflightUnavailable={preflight.unavailableReason}
            collapsed={panelCollapsed}
            onCollapsedChange={onPanelCollapsedChange}
          />
        )}
        {!isAdmin && hasPanels && <CommentsColumn />}
      </div>
      {allowed.share && (
        <ShareSheet
          open={shareOpen}
          onOpenChange={setShareOpen}
          fileId={file.id}
          versionId={shown.id}
          shareStatus={shown.shareStatus}
          reviewDecision={shown.reviewDecision}
          name={file.name}
        />
      )}
    </>
  );
}

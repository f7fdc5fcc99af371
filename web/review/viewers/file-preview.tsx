import { useQuery } from '@tanstack/react-query';
import { lazy, Suspense, useCallback, useEffect, useState, type ReactNode, type Ref } from 'react';
import { portalQueries } from '@/api/portal-queries';
import { loadModuleWithReload } from '@/foundation/base/load-module-with-reload';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { LoadingSpinner } from '@/review/file-page/loading-spinner';
import type { ShownVersion, ViewMode } from '@/review/file-page/review-types';
import { cn } from '@/ui/cn';
import { contentEn, contentNl } from './content-texts';
import { ImageViewer } from './image-viewer';
import { NoPreviewCard } from './no-preview-card';
import type { ContinuousOperations } from './pdf/pdf-continuous-viewer';
import { usePreviewSource } from './preview-source';
import { readDimensions } from './preview-storage';
import { TextViewer } from './text-viewer';
import { useSpacePanning } from './use-space-panning';
import { ViewerBoundary } from './viewer-boundary';
import { hasZoomControls, viewerKindOf } from './viewer-choice';
import { ViewerControls } from './viewer-controls';
import type { ViewerOverlays } from './viewer-overlays';

/** Viewer modules, fetched on first use. */
const PdfViewer = lazy(() =>
  loadModuleWithReload(() => import('./pdf/pdf-viewer')).then((m) => ({ default: m.PdfViewer })),
);
const WordViewer = lazy(() =>
  loadModuleWithReload(() => import('./word-viewer')).then((m) => ({ default: m.WordViewer })),
);
const MarkdownViewer = lazy(() =>
  loadModuleWithReload(() => import('./markdown-viewer')).then((m) => ({ default: m.MarkdownViewer })),
);
const VideoViewer = lazy(() =>
  loadModuleWithReload(() => import('./media/video-viewer')).then((m) => ({ default: m.VideoViewer })),
);
const AudioViewer = lazy(() =>
  loadModuleWithReload(() => import('./media/audio-viewer')).then((m) => ({ default: m.AudioViewer })),
);

const en = { loading: 'Loading preview...' };
const nl = { loading: 'Preview laden...' };

export interface FilePreviewProps {
  version: ShownVersion;
  overlays: ViewerOverlays;
  zoom: number;
  onZoomChange: (zoom: number) => void;
  page: number;
  onPageChange: (page: number) => void;
  onPageCount: (count: number) => void;
  viewMode: ViewMode;
  /** Switches between page by page and continuous, for this page only. */
  onToggleViewMode: () => void;
  continuous: Ref<ContinuousOperations>;
  /** The page's download; null when the viewer may not download. */
  onDownload: (() => void) | null;
  /** Told whether Space is held for panning. */
  onPanningChange: (panning: boolean) => void;
}

/** The loading placeholder: filling the area for media, else a 70 %-tall box in the stored shape. */
function PreviewPlaceholder({ media, versionId }: { media: boolean; versionId?: string }) {
  const t = useT(en, nl);
  if (media) return <LoadingSpinner label={t.loading} className="h-full" />;
  const stored = versionId ? readDimensions(versionId) : null;
  return (
    <div className="flex justify-center p-6">
      <div
        className="flex h-[70vh] max-w-full items-center justify-center rounded-lg border bg-muted/30"
        style={{ aspectRatio: stored ? `${stored.width} / ${stored.height}` : '3 / 4' }}
      >
        <LoadingSpinner label={t.loading} />
      </div>
    </div>
  );
}

/** The preview of the shown version in the viewer its kind asks for, in the page's scroll area. */
export function FilePreview(props: FilePreviewProps) {
  const { version, overlays, zoom, onZoomChange, viewMode, onToggleViewMode, onDownload, onPanningChange } = props;
  const { locale } = useLocale();
  const tContent = useT(contentEn, contentNl);
  const kind = viewerKindOf(version.name, version.mimeType);
  const previewable = kind !== 'none';
  const preview = useQuery({ ...portalQueries(locale).fileVersionPreviewUrl(version.id), enabled: previewable });
  const [area, setArea] = useState<HTMLDivElement | null>(null);
  const zoomable = hasZoomControls(kind);
  const panning = useSpacePanning(area, zoomable);
  // A re-issued address for the same bytes keeps the viewer (and the reader's place in it).
  const source = usePreviewSource(version.id, preview.data?.url ?? null);
  const [failedSource, setFailedSource] = useState<string | null>(null);
  const sourceKey = source?.key ?? null;
  const failed = sourceKey !== null && failedSource === sourceKey;
  const media = kind === 'audio' || kind === 'video';

  useEffect(() => onPanningChange(panning.held), [panning.held, onPanningChange]);
  // The preview takes the keyboard focus when the page opens.
  useEffect(() => area?.focus({ preventScroll: true }), [area]);
  const onFailed = useCallback(() => setFailedSource(sourceKey), [sourceKey]);

  let content: ReactNode;
  if (!previewable) {
    content = <NoPreviewCard onDownload={onDownload} />;
  } else if (preview.isError && !source) {
    content = <p className="p-8 text-center text-sm text-muted-foreground">{tContent.failed}</p>;
  } else if (!source) {
    content = <PreviewPlaceholder media={media} versionId={version.id} />;
  } else if (failed) {
    content = <NoPreviewCard onDownload={onDownload} />;
  } else {
    content = (
      <ViewerBoundary key={source.key} onFailed={onFailed}>
        <Suspense fallback={<PreviewPlaceholder media={media} />}>
          <Viewer {...props} kind={kind} url={source.url} area={area} panning={panning.held} onFailed={onFailed} />
        </Suspense>
      </ViewerBoundary>
    );
  }

  return (
    <>
      <div
        ref={setArea}
        tabIndex={-1}
        data-testid="preview-area"
        data-preview-area=""
        className={cn(
          'relative h-full overflow-auto outline-none',
          panning.held && (panning.dragging ? 'cursor-grabbing select-none' : 'cursor-grab select-none'),
        )}
      >
        {content}
      </div>
      {zoomable && source && !failed && (
        <ViewerControls
          zoom={zoom}
          onZoomChange={onZoomChange}
          pinModeToggle={overlays.pinModeToggle}
          continuous={kind === 'pdf' ? { on: viewMode === 'scroll', toggle: onToggleViewMode } : undefined}
        />
      )}
    </>
  );
}

interface ViewerProps extends FilePreviewProps {
  kind: ReturnType<typeof viewerKindOf>;
  url: string;
  area: HTMLElement | null;
  panning: boolean;
  onFailed: () => void;
}

function Viewer({ kind, url, area, panning, onFailed, version, overlays, zoom, ...page }: ViewerProps) {
  switch (kind) {
    case 'image':
      return <ImageViewer url={url} versionId={version.id} zoom={zoom} overlays={overlays} panning={panning} />;
    case 'text':
      return <TextViewer url={url} />;
    case 'markdown':
      return <MarkdownViewer url={url} />;
    case 'word':
      return <WordViewer url={url} />;
    case 'pdf':
      return (
        <PdfViewer
          url={url}
          viewMode={page.viewMode}
          page={page.page}
          onPageChange={page.onPageChange}
          onPageCount={page.onPageCount}
          zoom={zoom}
          overlays={overlays}
          panning={panning}
          scrollElement={area}
          continuous={page.continuous}
          onFailed={onFailed}
          loading={<PreviewPlaceholder media={false} />}
        />
      );
    case 'video':
      return <VideoViewer url={url} versionId={version.id} overlays={overlays} onFailed={onFailed} />;
    case 'audio':
      return <AudioViewer url={url} versionId={version.id} overlays={overlays} onFailed={onFailed} />;
    default:
      return null;
  }
}

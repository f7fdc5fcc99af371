import { useState } from 'react';
import { readDimensions, writeDimensions } from './preview-storage';
import type { ViewerOverlays } from './viewer-overlays';

interface ImageViewerProps {
  url: string;
  versionId: string;
  zoom: number;
  overlays: ViewerOverlays;
  panning: boolean;
}

/**
 * The image at most 70 % of the window tall, keeping its proportions; the zoom scales the drawn
 * image around its centre without changing the layout.
 */
export function ImageViewer({ url, versionId, zoom, overlays, panning }: ImageViewerProps) {
  const [stored] = useState(() => readDimensions(versionId));
  const [image, setImage] = useState<HTMLImageElement | null>(null);
  const [loaded, setLoaded] = useState(false);
  return (
    <div className="flex min-h-full items-center justify-center p-6">
      <div
        className="relative max-h-[70vh] max-w-full"
        style={{
          transform: `scale(${zoom / 100})`,
          aspectRatio: !loaded && stored ? `${stored.width} / ${stored.height}` : undefined,
          height: !loaded && stored ? '70vh' : undefined,
        }}
      >
        <img
          ref={setImage}
          src={url}
          alt=""
          draggable={false}
          className="block max-h-[70vh] max-w-full object-contain"
          onLoad={(event) => {
            setLoaded(true);
            writeDimensions(versionId, event.currentTarget.naturalWidth, event.currentTarget.naturalHeight);
          }}
        />
        {overlays.renderPageOverlay && (
          <div className="absolute inset-0">
            {overlays.renderPageOverlay({ page: 1, zoom, surface: loaded ? image : null, panning })}
          </div>
        )}
      </div>
    </div>
  );
}

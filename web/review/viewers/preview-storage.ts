// The benchmarks load this module under Node, where '@/' does not resolve.
// eslint-disable-next-line no-restricted-imports
import { readSession, removeSession, writeSession } from '../../foundation/base/safe-storage';

export const ZOOM_STEPS = [50, 75, 100, 125, 150, 175, 200, 250, 300] as const;
export const DEFAULT_ZOOM = 100;
export const MIN_ZOOM = ZOOM_STEPS[0];
export const MAX_ZOOM = ZOOM_STEPS[ZOOM_STEPS.length - 1] as number;

const zoomKey = (fileId: string) => `file-preview-zoom:${fileId}`;
const dimensionsKey = (versionId: string) => `file-preview-dimensions:${versionId}`;
/** Each version's computed waveform is kept under this prefix and the version's id. */
export const WAVEFORM_KEY_PREFIX = 'file-preview-waveform:';
const waveformKey = (versionId: string) => `${WAVEFORM_KEY_PREFIX}${versionId}`;

/** The zoom kept for a file; anything but a zoom step counts as the default. */
export function readZoom(fileId: string): number {
  const stored = Number(readSession(zoomKey(fileId)));
  return (ZOOM_STEPS as readonly number[]).includes(stored) ? stored : DEFAULT_ZOOM;
}

/** The default zoom is not kept: returning to it removes the stored value. */
export function writeZoom(fileId: string, zoom: number): void {
  if (zoom === DEFAULT_ZOOM) removeSession(zoomKey(fileId));
  else writeSession(zoomKey(fileId), String(zoom));
}

export function nextZoomStep(zoom: number, direction: 'in' | 'out'): number {
  if (direction === 'in') return ZOOM_STEPS.find((step) => step > zoom) ?? zoom;
  return [...ZOOM_STEPS].reverse().find((step) => step < zoom) ?? zoom;
}

export interface Dimensions {
  width: number;
  height: number;
}

const isPositive = (value: unknown): value is number =>
  typeof value === 'number' && Number.isFinite(value) && value > 0;

function readJson(key: string): unknown {
  const text = readSession(key);
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

export function readDimensions(versionId: string): Dimensions | null {
  const value = readJson(dimensionsKey(versionId)) as Partial<Dimensions> | null;
  if (typeof value !== 'object' || value === null) return null;
  return isPositive(value.width) && isPositive(value.height) ? { width: value.width, height: value.height } : null;
}

/** Kept only when both sides are positive. */
export function writeDimensions(versionId: string, width: number, height: number): void {
  if (isPositive(width) && isPositive(height))
    writeSession(dimensionsKey(versionId), JSON.stringify({ width, height }));
}

export function readWaveform(versionId: string): number[] | null {
  const value = readJson(waveformKey(versionId));
  return Array.isArray(value) && value.every((peak) => typeof peak === 'number' && Number.isFinite(peak))
    ? (value as number[])
    : null;
}

export function writeWaveform(versionId: string, peaks: readonly number[]): void {
  writeSession(waveformKey(versionId), JSON.stringify(peaks));
}

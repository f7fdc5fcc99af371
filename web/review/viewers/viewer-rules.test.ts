import { beforeEach, describe, expect, it } from 'vitest';
import { readDimensions, readWaveform, readZoom, writeDimensions, writeZoom, nextZoomStep } from './preview-storage';
import { viewerKindOf } from './viewer-choice';

describe('the viewer a version gets', () => {
  it.each([
    ['notes.MD', 'text/plain', 'markdown'],
    ['notes.md', 'text/markdown', 'markdown'],
    ['notes.txt', 'text/plain', 'text'],
    ['data.csv', 'text/csv', 'none'],
    ['file.pdf', 'application/octet-stream', 'none'],
    ['file.pdf', 'application/pdf', 'pdf'],
    ['letter.docx', 'application/vnd.openxmlformats-officedocument.wordprocessingml.document', 'word'],
    ['old.doc', 'application/msword', 'none'],
    ['photo.jpg', 'image/jpeg', 'image'],
    ['clip.mp4', 'video/mp4', 'video'],
    ['voice.mp3', 'audio/mpeg', 'audio'],
    ['bundle.zip', 'application/zip', 'none'],
    ['no-extension', 'application/pdf', 'none'],
  ])('%s (%s) → %s', (name, mimeType, expected) => {
    expect(viewerKindOf(name, mimeType)).toBe(expected);
  });
});

describe('values the viewers keep in session storage', () => {
  beforeEach(() => sessionStorage.clear());

  it.each([
    ['a stored step', '150', 150],
    ['a value between steps', '110', 100],
    ['nonsense', 'big', 100],
    ['nothing', null, 100],
  ])('zoom: %s', (_, stored, expected) => {
    if (stored !== null) sessionStorage.setItem('file-preview-zoom:f1', stored);
    expect(readZoom('f1')).toBe(expected);
  });

  it('keeps a zoom other than 100 and removes it on returning to 100', () => {
    writeZoom('f1', 200);
    expect(sessionStorage.getItem('file-preview-zoom:f1')).toBe('200');
    writeZoom('f1', 100);
    expect(sessionStorage.getItem('file-preview-zoom:f1')).toBeNull();
  });

  it.each([
    [100, 'in', 125],
    [100, 'out', 75],
    [50, 'out', 50],
    [300, 'in', 300],
    [110, 'in', 125],
  ] as const)('zoom step from %i going %s is %i', (zoom, direction, expected) => {
    expect(nextZoomStep(zoom, direction)).toBe(expected);
  });

  it('keeps dimensions only when both sides are positive', () => {
    writeDimensions('v1', 0, 480);
    expect(readDimensions('v1')).toBeNull();
    writeDimensions('v1', 640, 480);
    expect(readDimensions('v1')).toEqual({ width: 640, height: 480 });
  });

  it.each([
    ['broken JSON', 'file-preview-dimensions:v2', '{"width":', () => readDimensions('v2')],
    ['negative sides', 'file-preview-dimensions:v2', '{"width":-1,"height":2}', () => readDimensions('v2')],
    ['a waveform that is no list of numbers', 'file-preview-waveform:v2', '[0.5,"x"]', () => readWaveform('v2')],
  ])('reads %s as absent', (_, key, value, read) => {
    sessionStorage.setItem(key, value);
    expect(read()).toBeNull();
  });
});

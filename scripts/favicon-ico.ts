// Renders the SVG mark into a multi-size Windows icon at build time.
import { Resvg } from '@resvg/resvg-js';
import { readFile } from 'node:fs/promises';
import pngToIco from 'png-to-ico';

export const FAVICON_SIZES = [16, 24, 32, 48, 64, 256] as const;

export async function renderFaviconIco(svgPath: string): Promise<Buffer> {
  const svg = await readFile(svgPath);
  const pngs = FAVICON_SIZES.map((size) => new Resvg(svg, { fitTo: { mode: 'width', value: size } }).render().asPng());
  return pngToIco(pngs);
}

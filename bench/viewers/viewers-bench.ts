// The viewers under load, in Chromium and in the desktop window side by side: a 500-page PDF in
// continuous mode (first page, memory after the first screen and after scrolling through every
// page, a jump to page 400) and the waveform of a 20-minute recording (time, longest gap in the
// event loop). Run by `bench/viewers/run.sh` inside a desktop session;
// BENCH_VIEWERS=waveform (or pdf) measures one viewer only, BENCH_WAVEFORM_RUNS=N opens the
// recording N times, computing its waveform afresh each time.
import { execFile } from 'node:child_process';
import { cp, mkdtemp, rename, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { it } from 'vitest';
import { repoRoot } from '../../tests/e2e/support/desktop-session';
import { startLocalServer, type LocalServer } from '../../tests/e2e/support/local-server';
import { ADMIN, DESKTOP_PORT, measureInBothHosts, ms, type Target } from '../support/both-hosts';
import { descendantsPssMib } from '../support/process-memory';
import * as probe from './viewer-probes';

const run = promisify(execFile);
const PDF_PAGES = 500;
const JUMP_TARGET = 400;
// Just under the 1,200-second limit of the waveform, whatever the encoder's padding adds.
const AUDIO_SECONDS = 1_199;

/** The demo samples with the demo PDF and recording replaced by the benchmark's large ones. */
async function benchmarkSamples(): Promise<string> {
  const dir = await mkdtemp(join(tmpdir(), 'vellumdesk-bench-viewers-'));
  await cp(join(repoRoot, 'build/samples'), dir, { recursive: true });
  const make = join(repoRoot, 'scripts/samples/make-samples.sh');
  await run(make, [dir, '--big-pdf', String(PDF_PAGES)]);
  await run(make, [dir, '--long-audio', String(AUDIO_SECONDS)]);
  await rename(join(dir, `big-${PDF_PAGES}-pages.pdf`), join(dir, 'brand-guidelines.pdf'));
  await rename(join(dir, `long-audio-${AUDIO_SECONDS}s.mp3`), join(dir, 'voiceover.mp3'));
  return dir;
}

async function sql(server: LocalServer, statement: string): Promise<string> {
  const { stdout } = await run('sqlite3', [join(server.dataDir, 'vellumdesk.db'), statement]);
  return stdout.trim();
}

interface PdfFigures {
  firstPageMs: number;
  jumpMs: number;
  firstScreenMib: number;
  allPagesMib: number;
}

async function measurePdf(target: Target, path: string): Promise<PdfFigures> {
  await target.run(probe.openPdf(path));
  await target.until('return window.__bench.firstPageMs !== undefined;', 'the first page', 180_000);
  await target.until(probe.pagesInViewDrawn, 'the first screen');
  const firstScreenMib = descendantsPssMib(target.contentProcess);

  await target.run(probe.jumpToPage(JUMP_TARGET));
  await target.until('return window.__bench.jumpMs !== undefined;', `page ${JUMP_TARGET}`);

  await target.run(probe.scrollToTop);
  await target.until(probe.pagesInViewDrawn, 'the top again');
  for (let screen = 0; screen < PDF_PAGES * 4; screen++) {
    const atEnd = await target.run<boolean>(probe.scrollOneScreen);
    await target.until(probe.pagesInViewDrawn, `the pages of screen ${screen}`);
    if (atEnd) break;
  }
  const allPagesMib = descendantsPssMib(target.contentProcess);
  const { firstPageMs, jumpMs } = await target.run<{ firstPageMs: number; jumpMs: number }>(probe.readFigures);
  return { firstPageMs, jumpMs, firstScreenMib, allPagesMib };
}

interface WaveformFigures {
  readyMs: number;
  fromOpenMs: number;
  longestGapMs: number;
  gapsOver50: number;
  /** Each gap over 50 ms: when it ended, after the placeholder, and how long it was. */
  gaps: string[];
  /** The longest before the placeholder was painted: the page's opening, not the waveform's. */
  longestOpeningGapMs: number;
}

async function measureWaveform(target: Target, path: string): Promise<WaveformFigures> {
  await target.run(probe.openAudio(path));
  return target.wait<WaveformFigures>(probe.waveformFigures);
}

async function measureWaveforms(target: Target, path: string, runs: number): Promise<WaveformFigures[]> {
  const figures: WaveformFigures[] = [];
  for (let run = 0; run < runs; run++) {
    if (run > 0) {
      await target.run(probe.leaveAndForgetWaveforms);
      await target.until(probe.filePageClosed, 'the files list');
    }
    figures.push(await measureWaveform(target, path));
  }
  return figures;
}

function reportPdf(pdf: PdfFigures): string[] {
  const ratio = pdf.allPagesMib / pdf.firstScreenMib;
  return [
    `PDF ${PDF_PAGES} pages, continuous: first page ${ms(pdf.firstPageMs)}; jump to page ${JUMP_TARGET} ${ms(pdf.jumpMs)} (goal ≤ 500 ms)`,
    `content process memory: first screen ${pdf.firstScreenMib} MiB, after every page ${pdf.allPagesMib} MiB = ${ratio.toFixed(2)}× (goal ≤ 1.5×)`,
  ];
}

function reportWaveform(waveform: WaveformFigures): string {
  return (
    `waveform of ${AUDIO_SECONDS} s: ${ms(waveform.readyMs)} from placeholder to peaks (goal ≤ 1500 ms), ${ms(waveform.fromOpenMs)} from opening the page;` +
    ` longest event-loop gap while computing ${ms(waveform.longestGapMs)}, ${waveform.gapsOver50} over 50 ms (goal none)` +
    (waveform.gaps.length > 0 ? ` at ${waveform.gaps.join(', ')}` : '') +
    `; the page's opening before it: longest gap ${ms(waveform.longestOpeningGapMs)}`
  );
}

/** Which viewers to measure, and how many times to compute the waveform. */
function chosenMeasures(): { pdf: boolean; waveformRuns: number } {
  const only = process.env.BENCH_VIEWERS;
  if (only !== undefined && only !== 'pdf' && only !== 'waveform') {
    throw new Error(`BENCH_VIEWERS is pdf or waveform, not ${JSON.stringify(only)}`);
  }
  const runs = Number(process.env.BENCH_WAVEFORM_RUNS ?? 1);
  if (!Number.isInteger(runs) || runs < 1) throw new Error('BENCH_WAVEFORM_RUNS is a whole number from 1');
  return { pdf: only !== 'waveform', waveformRuns: only === 'pdf' ? 0 : runs };
}

it('measures the PDF and audio viewers in Chromium and in the desktop window', async () => {
  const measures = chosenMeasures();
  const samples = await benchmarkSamples();
  const server = await startLocalServer({ port: DESKTOP_PORT, extraArgs: ['--samples', samples] });
  try {
    await sql(server, `UPDATE users SET view_mode = 'scroll' WHERE email = '${ADMIN}';`);
    const pdfPath = `/files/file/${await sql(server, "SELECT id FROM files WHERE name = 'brand-guidelines.pdf';")}`;
    const audioPath = `/files/file/${await sql(server, "SELECT id FROM files WHERE name = 'voiceover.mp3';")}`;
    await measureInBothHosts(server, async (target) => [
      ...(measures.pdf ? reportPdf(await measurePdf(target, pdfPath)) : []),
      ...(await measureWaveforms(target, audioPath, measures.waveformRuns)).map(reportWaveform),
    ]);
  } finally {
    await server.stop();
    await rm(samples, { recursive: true, force: true });
  }
});

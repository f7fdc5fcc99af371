// Reload to content in Chromium for the pages people reload most: the demo admin's files list and
// a client's project page. With BENCH_RELOAD_COMPARE_WEB set to another built UI, both UIs are
// measured side by side in one run, reload for reload. Run by scripts/bench-reload.sh.
import { writeFile } from 'node:fs/promises';
import { loadavg } from 'node:os';
import type { Page } from 'playwright-core';
import { it } from 'vitest';
import { launchBrowserFor, type TestBrowser } from '../e2e/support/browser';
import { startLocalServer, type LocalServer } from '../e2e/support/local-server';
import { FILE_ROWS, reloadToContent, watchContent, type ReloadFigures } from './reload-probes';

const RELOADS = 7;
const VIEW = { width: 1280, height: 800 };

interface Scenario {
  name: string;
  email: string;
  /** Opens the page to reload, starting from the portal's landing. */
  open(page: Page): Promise<void>;
}

const scenarios: Scenario[] = [
  { name: "the admin's files list", email: 'admin@studio-north.test', open: async () => {} },
  {
    name: "a client's project page",
    email: 'client@acme.test',
    open: async (page) => {
      await page.getByRole('link', { name: 'Spring campaign' }).first().click();
      await page.waitForURL((url) => url.pathname.startsWith('/projects/'));
    },
  },
];

/** One built UI served by its own local server, with a browser trusting it. */
interface Variant {
  label: string;
  server: LocalServer;
  browser: TestBrowser;
}

async function startVariant(label: string, webDir?: string): Promise<Variant> {
  const server = await startLocalServer(webDir ? { webDir } : {});
  return { label, server, browser: await launchBrowserFor(server) };
}

async function openScenario(variant: Variant, scenario: Scenario): Promise<Page> {
  const page = await variant.browser.signedInPage(scenario.email);
  await page.setViewportSize(VIEW);
  await watchContent(page, FILE_ROWS);
  await page.goto(`${variant.server.organizationUrl()}/files`);
  await page.locator(FILE_ROWS).first().waitFor();
  await scenario.open(page);
  await page.locator(FILE_ROWS).first().waitFor();
  return page;
}

const median = (values: readonly number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)]!;
};
const ms = (value: number) => `${Math.round(value)} ms`;
const load = () => loadavg()[0]!.toFixed(2);

/** The requests of the run closest to the median, one line each: when it started and ended. */
function timeline(runs: readonly ReloadFigures[]): string[] {
  const middle = median(runs.map((run) => run.contentMs));
  const run = runs.find((candidate) => candidate.contentMs === middle)!;
  return [
    ...run.requests.map(
      ({ path, startMs, endMs }) => `      ${ms(startMs).padStart(7)} → ${ms(endMs).padStart(7)}  ${path.slice(0, 90)}`,
    ),
    `      ${ms(run.contentMs).padStart(7)}            content painted`,
  ];
}

it('measures reload to content in Chromium', async () => {
  const compareWeb = process.env.BENCH_RELOAD_COMPARE_WEB;
  const variants = [await startVariant('this build')];
  if (compareWeb) variants.push(await startVariant(`compared (${compareWeb})`, compareWeb));
  const lines: string[] = [`Reload to content in Chromium, ${RELOADS} reloads each (goal ≤ 500 ms)`];
  try {
    for (const scenario of scenarios) {
      const pages = await Promise.all(variants.map((variant) => openScenario(variant, scenario)));
      const runs = variants.map(() => [] as ReloadFigures[]);
      const loadAtStart = load();
      // One warm-up reload each, then alternating, so both see the same load.
      for (const page of pages) await reloadToContent(page);
      for (let reload = 0; reload < RELOADS; reload++) {
        for (const [index, page] of pages.entries()) runs[index]!.push(await reloadToContent(page));
      }
      lines.push(`${scenario.name} (load average ${loadAtStart} → ${load()})`);
      for (const [index, variant] of variants.entries()) {
        const contentMs = runs[index]!.map((run) => run.contentMs);
        lines.push(`  ${variant.label}: median ${ms(median(contentMs))}, runs ${contentMs.map(ms).join(', ')}`);
        lines.push(...timeline(runs[index]!));
      }
      if (variants.length === 2) {
        const ratio = median(runs[0]!.map((run) => run.contentMs)) / median(runs[1]!.map((run) => run.contentMs));
        lines.push(`  ratio this build / compared: ${ratio.toFixed(2)}`);
      }
    }
  } finally {
    for (const { browser, server } of variants) {
      await browser.close();
      await server.stop();
    }
  }
  const text = lines.join('\n') + '\n';
  if (process.env.BENCH_RELOAD_OUT) await writeFile(process.env.BENCH_RELOAD_OUT, text);
  else process.stdout.write(text);
});

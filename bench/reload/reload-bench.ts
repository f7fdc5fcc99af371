// Reload to content in the desktop window and in Chromium, for the pages people reload most: the
// demo admin's files list and a client's project page. Each reload is timed from the start of its
// navigation to the first painted frame with the file rows, and the median run's requests are
// listed with their timings. Another build can be measured side by side, reload for reload under
// the same load: BENCH_RELOAD_COMPARE_WEB=<another built UI folder> for Chromium (the server's UI
// is switched between the two before every reload) and BENCH_RELOAD_COMPARE_HOST=<another host
// binary> for the desktop window, whose UI is built into the host (a window of each, in turn).
// Run by `bench/reload/run.sh` inside a desktop session.
import { mkdtemp, rename, rm, symlink } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { it } from 'vitest';
import { launchBrowserFor } from '../../tests/e2e/support/browser';
import { hostBinary, repoRoot, WebDriver, type DesktopWindow } from '../../tests/e2e/support/desktop-session';
import { clearVault, signIn } from '../../tests/e2e/support/desktop-steps';
import { startLocalServer, type LocalServer } from '../../tests/e2e/support/local-server';
import { moveTo } from '../startup/startup-probes';
import { ADMIN, DESKTOP_PORT, measureSection, ms, writeSections } from '../support/both-hosts';
import { chromiumDriver, windowDriver, type PageDriver } from '../support/page-driver';
import { contentShownAt, reloadToContent, type ReloadFigures } from './reload-probes';

const RELOADS = Number(process.env.BENCH_RELOAD_RUNS ?? 7);
const VIEW = { width: 1280, height: 800 };
const GOAL_MS = 500;

interface Scenario {
  name: string;
  email: string;
  /** The address of the page to reload, found from the page the user lands on. */
  address(target: PageDriver): Promise<string>;
}

const scenarios: Scenario[] = [
  { name: "the admin's files list", email: ADMIN, address: async () => '/files' },
  {
    name: "a client's project page",
    email: 'client@acme.test',
    address: (target) =>
      target.until<string>(
        `return [...document.querySelectorAll('a[href^="/projects/"]')]
           .find((link) => link.textContent.trim() === 'Spring campaign')?.getAttribute('href') ?? null;`,
        "the link to the client's project",
      ),
  },
];

/** One build under measurement: the page it is reloaded in, and how to make it the one served. */
interface Variant {
  label: string;
  target: PageDriver;
  select(): Promise<void>;
}

const THIS_BUILD = 'this build';
const compared = (what: string) => `compared (${what})`;

/** The UI the server serves, switchable between builds through a link the server reads it by. */
interface ServedBuilds {
  webDir: string;
  labels: string[];
  use(index: number): Promise<void>;
  remove(): Promise<void>;
}

async function servedBuilds(): Promise<ServedBuilds> {
  const dirs = [resolve(repoRoot, 'dist/web')];
  const labels = [THIS_BUILD];
  const other = process.env.BENCH_RELOAD_COMPARE_WEB;
  if (other) {
    dirs.push(resolve(other));
    labels.push(compared(other));
  }
  const root = await mkdtemp(join(tmpdir(), 'vellumdesk-bench-reload-'));
  const webDir = join(root, 'web');
  const use = async (index: number) => {
    // Replaced in one step, so that no request finds the link missing.
    await symlink(dirs[index]!, `${webDir}.next`);
    await rename(`${webDir}.next`, webDir);
  };
  await use(0);
  return { webDir, labels, use, remove: () => rm(root, { recursive: true, force: true }) };
}

const median = (values: readonly number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)]!;
};

/** The requests of the run closest to the median, one line each: when it started and ended. */
function timeline(runs: readonly ReloadFigures[]): string[] {
  const middle = median(runs.map((run) => run.contentMs));
  const run = runs.find((candidate) => candidate.contentMs === middle)!;
  return [
    ...run.requests.map(
      ({ path, startMs, endMs }) => `    ${ms(startMs).padStart(7)} → ${ms(endMs).padStart(7)}  ${path.slice(0, 90)}`,
    ),
    `    ${ms(run.contentMs).padStart(7)}            content painted`,
  ];
}

/** Reloads each variant RELOADS times, alternating, after one warm-up reload each. */
async function measureReloads(variants: readonly Variant[]): Promise<string[]> {
  const runs = variants.map(() => [] as ReloadFigures[]);
  for (const variant of variants) {
    await variant.select();
    await reloadToContent(variant.target);
  }
  for (let reload = 0; reload < RELOADS; reload++) {
    for (const [index, variant] of variants.entries()) {
      await variant.select();
      runs[index]!.push(await reloadToContent(variant.target));
    }
  }
  await variants[0]!.select();
  const lines: string[] = [];
  for (const [index, { label }] of variants.entries()) {
    const times = runs[index]!.map((run) => run.contentMs);
    const bound = runs[index]!.some((run) => run.upperBound) ? '≤ ' : '';
    lines.push(
      `${label}: median ${bound}${ms(median(times))} (goal ≤ ${GOAL_MS} ms), runs ${times.map(ms).join(', ')}`,
    );
    lines.push(...timeline(runs[index]!));
  }
  if (runs.length === 2) {
    const ratio = median(runs[0]!.map((run) => run.contentMs)) / median(runs[1]!.map((run) => run.contentMs));
    lines.push(`ratio this build / compared: ${ratio.toFixed(2)}`);
  }
  return lines;
}

/** Opens the scenario's page in a target that has just landed in the portal, signed in. */
async function openScenario(target: PageDriver, scenario: Scenario): Promise<void> {
  const address = await scenario.address(target);
  await target.run(moveTo(address));
  await target.until(contentShownAt(address), `${scenario.name} at ${address}`);
}

async function inChromium(server: LocalServer, builds: ServedBuilds, scenario: Scenario): Promise<string[]> {
  const browser = await launchBrowserFor(server);
  try {
    const page = await browser.signedInPage(scenario.email);
    await page.setViewportSize(VIEW);
    await page.goto(`${server.organizationUrl()}/files`);
    const target = chromiumDriver(page);
    await openScenario(target, scenario);
    return await measureReloads(
      builds.labels.map((label, index) => ({ label, target, select: () => builds.use(index) })),
    );
  } finally {
    await browser.close();
  }
}

/**
 * A window of this build's host, and of the compared host when there is one, each on the
 * scenario's page and through its own driver (a driver runs one window at a time). The first
 * signs in; the next opens with the session it stored.
 */
async function inDesktopWindows(server: LocalServer, scenario: Scenario): Promise<string[]> {
  const hosts = [{ label: THIS_BUILD, binary: hostBinary }];
  const other = process.env.BENCH_RELOAD_COMPARE_HOST;
  if (other) hosts.push({ label: compared(other), binary: resolve(other) });
  await clearVault();
  const drivers: WebDriver[] = [];
  const windows: DesktopWindow[] = [];
  try {
    const variants: Variant[] = [];
    for (const { label, binary } of hosts) {
      const driver = await WebDriver.start({ ...process.env, VELLUMDESK_LOCAL_CERT: server.tls.certFile });
      drivers.push(driver);
      const win = await driver.newSession(binary);
      windows.push(win);
      await win.setWindowRect(VIEW);
      if (windows.length === 1) await signIn(win, server, scenario.email);
      const target = windowDriver(win);
      await target.until(
        `return location.pathname !== '/login' && document.querySelector('main') !== null;`,
        'the portal',
      );
      await openScenario(target, scenario).catch((error: unknown) => {
        throw new Error(`${label}: ${String(error)}`);
      });
      variants.push({ label, target, select: async () => {} });
    }
    return await measureReloads(variants);
  } finally {
    for (const win of windows) await win.close().catch(() => undefined);
    for (const driver of drivers) await driver.stop();
  }
}

it('measures reload to content in the desktop window and in Chromium', async () => {
  const builds = await servedBuilds();
  const server = await startLocalServer({ port: DESKTOP_PORT, webDir: builds.webDir });
  const sections: string[] = [];
  try {
    for (const scenario of scenarios) {
      await measureSection(sections, `Chromium, ${scenario.name}`, () => inChromium(server, builds, scenario));
      await measureSection(sections, `Desktop window, ${scenario.name}`, () => inDesktopWindows(server, scenario));
    }
  } finally {
    await server.stop();
    await clearVault();
    await builds.remove();
    await writeSections(sections, `Reload to content, ${RELOADS} reloads per build after a warm-up`);
  }
});

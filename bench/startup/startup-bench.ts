// Start-up and memory of the desktop window beside WebKitGTK's own MiniBrowser and Chromium in
// app mode, all on the same built UI from the same local server: process start to first paint and
// to the demo admin's files list, and the memory of each whole process tree when idle after
// sign-in and after opening and closing 50 files. Reloads are timed by reload-bench.ts.
// Run by `bench/startup/run.sh` inside a desktop session.
import { spawn, type ChildProcess } from 'node:child_process';
import { appendFile, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type Browser, type Page } from 'playwright-core';
import { it } from 'vitest';
import { CHROMIUM_FLAGS } from '../../scripts/lib/chromium.mjs';
import { signInInBrowser } from '../../tests/e2e/support/browser';
import { DesktopWindow, hostBinary, WebDriver } from '../../tests/e2e/support/desktop-session';
import { clearVault, portalShown, signIn } from '../../tests/e2e/support/desktop-steps';
import { startLocalServer, type LocalServer } from '../../tests/e2e/support/local-server';
import { chromiumDriver, windowDriver, type PageDriver } from '../support/page-driver';
import {
  newestDescendantMatching,
  startedAtEpochMs,
  treeCpuMs,
  treeMemory,
  treeMemoryBreakdown,
} from '../support/process-memory';
import * as probe from './startup-probes';

const ADMIN = 'admin@studio-north.test';
const RUNS = Number(process.env.BENCH_STARTUP_RUNS ?? 5);
const FILE_OPENINGS = 50;
const VIEW = { width: 1280, height: 800 };
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';
// The desktop window's page has no port of its own: the server must listen on the built one.
const PORT = 8443;
/** How long a window is left alone before its memory is read as idle. */
const SETTLE_MS = Number(process.env.BENCH_SETTLE_MS ?? 3_000);

/** Where the memory of each reading is written per process and per mapping kind, if anywhere. */
const BREAKDOWN = process.env.BENCH_MEMORY_BREAKDOWN;
/** Opens only the files whose names match, to see what one kind of viewer leaves behind. */
const OPEN_ONLY = process.env.BENCH_OPEN_ONLY ? new RegExp(process.env.BENCH_OPEN_ONLY) : undefined;

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** A page in one of the three programs, with the process whose tree's memory counts. */
interface Target extends PageDriver {
  /** The program's own process, the root of the tree whose memory counts. */
  pid: number;
  /** Forces a garbage collection, where the program lets a driver ask for one. */
  collect?(): Promise<void>;
}

const windowTarget = (win: DesktopWindow, pid: number): Target => ({ pid, ...windowDriver(win) });
const pageTarget = (page: Page, pid: number): Target => ({ pid, ...chromiumDriver(page) });

/** The newest process below this one whose command line matches: the program WebDriver started. */
function startedProgram(matching: RegExp): number {
  const pid = newestDescendantMatching(matching);
  if (pid === undefined) throw new Error(`no process matching ${matching}`);
  return pid;
}

/** Polls until the page has painted; answers the paint's epoch time. */
async function firstPaint(target: Target): Promise<number> {
  const deadline = Date.now() + 60_000;
  for (;;) {
    const at = await target.run<number | null>(probe.firstPaintAt).catch(() => null);
    if (at) return at;
    if (Date.now() > deadline) throw new Error('no first paint');
    await sleep(20);
  }
}

interface Shown {
  at: number;
  atFirstLook: boolean;
}

/** Waits for the files list in a painted frame, retrying while the page is between documents. */
async function filesListPainted(target: Target): Promise<Shown> {
  const deadline = Date.now() + 60_000;
  for (;;) {
    try {
      return await target.wait<Shown>(probe.afterFilesListPainted);
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await sleep(20);
    }
  }
}

/** One start of a program: process start to first paint and, signed in, to the files list. */
interface Start {
  paintMs: number;
  contentMs?: number;
  contentUpperBound?: boolean;
}

async function timeStart(target: Target, withContent: boolean): Promise<Start> {
  const startedAt = startedAtEpochMs(target.pid);
  const paintMs = (await firstPaint(target)) - startedAt;
  if (!withContent) return { paintMs };
  const shown = await filesListPainted(target);
  return { paintMs, contentMs: shown.at - startedAt, contentUpperBound: shown.atFirstLook };
}

interface Memory {
  pssMib: number;
  rssMib: number;
  ussMib: number;
  processes: number;
  /** Processor time the tree used per second of the rest before the reading, in milliseconds. */
  restingCpuMs: number;
}

/** Leaves the program alone for the settling time; answers the processor time it used meanwhile. */
async function rest(target: Target): Promise<number> {
  const before = treeCpuMs(target.pid);
  await sleep(SETTLE_MS);
  return ((treeCpuMs(target.pid) - before) * 1000) / SETTLE_MS;
}

async function readMemory(target: Target, label: string, restingCpuMs: number): Promise<Memory> {
  if (BREAKDOWN) await appendFile(BREAKDOWN, `== ${label}\n${treeMemoryBreakdown(target.pid)}\n\n`);
  return { ...treeMemory(target.pid), restingCpuMs };
}

async function idleMemory(target: Target, label: string): Promise<Memory> {
  const cpu = await rest(target);
  return readMemory(target, `${label}: idle after sign-in`, cpu);
}

/**
 * Memory between file openings, read the same way each time: after the same rest and, where the
 * program lets a driver force one (Chromium), a garbage collection, so that garbage not yet
 * collected is not counted as kept.
 */
async function settledMemory(target: Target, label: string): Promise<Memory> {
  const cpu = await rest(target);
  await target.collect?.();
  return readMemory(target, label, cpu);
}

interface FileOpenings {
  first: Memory;
  /** After each distinct file was opened once: every viewer has loaded its code by then. */
  round: Memory;
  last: Memory;
  distinct: number;
}

/** Opens the files of the files list one after another and closes each, reading the memory on the way. */
async function openAndCloseFiles(target: Target, label: string): Promise<FileOpenings> {
  const links = (await target.run<{ name: string; href: string }[]>(probe.fileLinks))
    .filter((link) => !OPEN_ONLY || OPEN_ONLY.test(link.name))
    .map((link) => link.href);
  if (links.length === 0) throw new Error('the files list links to no file (to open)');
  const distinct = Math.min(links.length, FILE_OPENINGS);
  const readings: Partial<FileOpenings> = { distinct };
  for (let opening = 1; opening <= FILE_OPENINGS; opening++) {
    const path = links[(opening - 1) % links.length]!;
    await target.run(probe.moveTo(path));
    await target.until(probe.fileShown(path), `the file page ${path}`);
    await target.run(probe.moveTo('/files'));
    await target.until(probe.filesListShown, 'the files list');
    const after = `${label}: after ${opening} file openings`;
    if (opening === 1) readings.first = await settledMemory(target, after);
    if (opening === distinct) readings.round = await settledMemory(target, after);
  }
  return {
    ...readings,
    last: await settledMemory(target, `${label}: after ${FILE_OPENINGS} file openings`),
  } as FileOpenings;
}

// --- The desktop window and MiniBrowser, through WebKitWebDriver ---

async function openWindow(
  driver: WebDriver,
  binary: string,
  matching: RegExp,
): Promise<Target & { win: DesktopWindow }> {
  const session = await driver.request<{ sessionId: string }>('POST', '/session', {
    capabilities: {
      alwaysMatch: { acceptInsecureCerts: true, 'webkitgtk:browserOptions': { binary, args: ['--automation'] } },
    },
  });
  const win = new DesktopWindow(driver, session.sessionId);
  await win.setWindowRect(VIEW);
  return { ...windowTarget(win, startedProgram(matching)), win };
}

// --- Chromium in app mode, started as a person would and reached over its debugging port ---

interface AppWindow extends Target {
  page: Page;
  close(): Promise<void>;
}

async function openAppWindow(url: string, profile: string, server: LocalServer): Promise<AppWindow> {
  const portFile = join(profile, 'DevToolsActivePort');
  await rm(portFile, { force: true });
  const child: ChildProcess = spawn(
    CHROMIUM,
    [
      ...CHROMIUM_FLAGS,
      `--user-data-dir=${profile}`,
      '--remote-debugging-port=0',
      `--ignore-certificate-errors-spki-list=${server.tls.spki}`,
      `--window-size=${VIEW.width},${VIEW.height}`,
      `--app=${url}`,
    ],
    { stdio: 'ignore' },
  );
  const exited = new Promise((resolve) => child.once('exit', resolve));
  let browser: Browser | undefined;
  try {
    let port: string | undefined;
    for (let attempt = 0; attempt < 600 && !port; attempt++) {
      port = (await readFile(portFile, 'utf8').catch(() => '')).split('\n')[0]?.trim();
      if (!port) await sleep(50);
    }
    if (!port) throw new Error('Chromium opened no debugging port');
    browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
    const context = browser.contexts()[0]!;
    const page =
      context.pages().find((candidate) => candidate.url() !== 'about:blank') ?? (await context.waitForEvent('page'));
    const connected = browser;
    const devtools = await context.newCDPSession(page);
    return {
      ...pageTarget(page, child.pid!),
      collect: async () => {
        await devtools.send('HeapProfiler.collectGarbage');
      },
      page,
      async close() {
        // A clean shutdown, so that the profile keeps its cookies for the next start.
        await (await connected.newBrowserCDPSession()).send('Browser.close').catch(() => undefined);
        await exited;
      },
    };
  } catch (error) {
    child.kill();
    await exited;
    throw error;
  }
}

// --- Figures ---

const median = (values: readonly number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)]!;
};
const load = () => loadavg()[0]!.toFixed(2);
const ms = (value: number | undefined) => (value === undefined ? '—' : `${Math.round(value)} ms`);
const ratio = (value: number, base: number) => `${(value / base).toFixed(2)}×`;

interface Column {
  paint?: number[];
  content?: number[];
  contentBound?: boolean;
  idle?: Memory;
  files?: FileOpenings;
}

function report(desktop: Column, mini: Column, app: Column, loadAtStart: string): string {
  const cell = (value: string) => value.padStart(16);
  const row = (label: string, values: [string, string, string], goal = '') =>
    `${label.padEnd(40)}${values.map(cell).join('')}  ${goal}`.trimEnd();
  const times = (column: Column, key: 'paint' | 'content') => {
    const values = column[key];
    if (!values) return '—';
    return `${key === 'content' && column.contentBound ? '≤ ' : ''}${ms(median(values))}`;
  };
  const memory = (value: Memory | undefined, key: 'pssMib' | 'rssMib') => (value ? `${value[key]} MiB` : '—');
  const cpu = (value: Memory | undefined) => (value ? `${Math.round(value.restingCpuMs)} ms/s` : '—');
  const desktopPaint = median(desktop.paint!);
  const lines = [
    `Median of ${RUNS} starts each; load average ${loadAtStart} → ${load()}`,
    row('', ['desktop window', 'MiniBrowser', 'Chromium app']),
    row(
      'process start → first paint (sign-in)',
      [times(desktop, 'paint'), times(mini, 'paint'), times(app, 'paint')],
      `${ratio(desktopPaint, median(mini.paint!))} MiniBrowser (goal ≤ 0.8×)`,
    ),
    row('process start → files list (signed in)', [times(desktop, 'content'), '—', times(app, 'content')]),
    row(
      'idle after sign-in: PSS of the tree',
      [memory(desktop.idle, 'pssMib'), memory(mini.idle, 'pssMib'), memory(app.idle, 'pssMib')],
      `${ratio(desktop.idle!.pssMib, mini.idle!.pssMib)} MiniBrowser (goal ≤ 0.9×)`,
    ),
    row(
      'idle after sign-in: RSS of the tree',
      [memory(desktop.idle, 'rssMib'), memory(mini.idle, 'rssMib'), memory(app.idle, 'rssMib')],
      `${ratio(desktop.idle!.rssMib, app.idle!.rssMib)} Chromium (goal ≤ 0.5×)`,
    ),
    row('idle after sign-in: processor time of the tree', [cpu(desktop.idle), cpu(mini.idle), cpu(app.idle)]),
    row('processes in the tree', [
      String(desktop.idle?.processes ?? '—'),
      String(mini.idle?.processes ?? '—'),
      String(app.idle?.processes ?? '—'),
    ]),
  ];
  for (const [label, column] of [
    ['desktop window', desktop],
    ['Chromium app', app],
  ] as const) {
    const { first, round, last, distinct } = column.files!;
    lines.push(
      `${label}: private memory (USS) ${first.ussMib} MiB after the first file opened and closed, ${round.ussMib} after` +
        ` ${distinct} (each distinct file once), ${last.ussMib} after ${FILE_OPENINGS}:` +
        ` ${ratio(last.ussMib, first.ussMib)} (goal ≤ 1.2×), ${ratio(last.ussMib, round.ussMib)} after the first round;` +
        ` PSS ${first.pssMib} → ${round.pssMib} → ${last.pssMib} MiB, RSS ${first.rssMib} → ${round.rssMib} → ${last.rssMib} MiB;` +
        ` processor time at rest ${cpu(first)}, ${cpu(round)}, ${cpu(last)}`,
    );
  }
  lines.push(
    '(MiniBrowser ignores a start address under automation: its start → first paint includes one WebDriver',
    ' navigation. "≤" marks a time read when the content was already there at the first look. Memory over',
    ` file openings is read ${SETTLE_MS / 1000} s after each, after a forced collection in Chromium; WebDriver offers`,
    ' none for the desktop window, which collects on its own timing.)',
  );
  return lines.join('\n');
}

it('measures start-up and memory beside MiniBrowser and Chromium in app mode', async () => {
  const server = await startLocalServer({ port: PORT });
  const loadAtStart = load();
  const desktop: Column = { paint: [], content: [] };
  const mini: Column = { paint: [] };
  const app: Column = { paint: [], content: [] };
  const profiles: string[] = [];
  const profile = async () => {
    const dir = await mkdtemp(join(tmpdir(), 'vellumdesk-bench-chromium-'));
    profiles.push(dir);
    return dir;
  };
  let driver: WebDriver | undefined;
  let output = '';
  try {
    await clearVault();
    driver = await WebDriver.start({ ...process.env, VELLUMDESK_LOCAL_CERT: server.tls.certFile });
    const hostProcess = /vellumdesk-desktop/;

    // Signed out: every program opens the sign-in screen.
    for (let run = 0; run < RUNS; run++) {
      const host = await openWindow(driver, hostBinary, hostProcess);
      desktop.paint!.push((await timeStart(host, false)).paintMs);
      await host.win.close();

      const browser = await openWindow(driver, MINIBROWSER, /MiniBrowser/);
      await browser.win.navigate(`${server.appUrl}/login`);
      mini.paint!.push((await timeStart(browser, false)).paintMs);
      await browser.win.close();
    }
    const signedOutProfile = await profile();
    for (let run = 0; run < RUNS; run++) {
      const window = await openAppWindow(`${server.appUrl}/login`, signedOutProfile, server);
      app.paint!.push((await timeStart(window, false)).paintMs);
      await window.close();
    }

    // Signed in: memory at rest, 50 files opened and closed; then starts with the stored session.
    const host = await openWindow(driver, hostBinary, hostProcess);
    await signIn(host.win, server, ADMIN);
    await portalShown(host.win);
    await host.until(probe.filesListShown, 'the files list');
    desktop.idle = await idleMemory(host, 'desktop window');
    desktop.files = await openAndCloseFiles(host, 'desktop window');
    await host.win.close();
    for (let run = 0; run < RUNS; run++) {
      const window = await openWindow(driver, hostBinary, hostProcess);
      const start = await timeStart(window, true);
      desktop.paint!.push(start.paintMs);
      desktop.content!.push(start.contentMs!);
      desktop.contentBound ||= start.contentUpperBound!;
      await window.win.close();
    }
    // The signed-in starts also paint first: keep only the signed-out ones, comparable to MiniBrowser's.
    desktop.paint = desktop.paint!.slice(0, RUNS);

    const browser = await openWindow(driver, MINIBROWSER, /MiniBrowser/);
    await browser.win.navigate(`${server.appUrl}/login`);
    await signIn(browser.win, server, ADMIN);
    await portalShown(browser.win);
    await browser.until(probe.filesListShown, 'the files list');
    mini.idle = await idleMemory(browser, 'MiniBrowser');
    await browser.win.close();

    const signedInProfile = await profile();
    const first = await openAppWindow(`${server.appUrl}/login`, signedInProfile, server);
    await signInInBrowser(first.page, server, ADMIN);
    await first.until(probe.filesListShown, 'the files list');
    app.idle = await idleMemory(first, 'Chromium app');
    app.files = await openAndCloseFiles(first, 'Chromium app');
    await first.close();
    for (let run = 0; run < RUNS; run++) {
      const window = await openAppWindow(`${server.organizationUrl()}/files`, signedInProfile, server);
      const start = await timeStart(window, true);
      app.content!.push(start.contentMs!);
      app.contentBound ||= start.contentUpperBound!;
      await window.close();
    }

    output = report(desktop, mini, app, loadAtStart);
  } finally {
    await driver?.stop();
    await server.stop();
    await clearVault();
    for (const dir of profiles) await rm(dir, { recursive: true, force: true });
    const out = process.env.BENCH_OUT;
    if (out) await writeFile(out, `${output}\n`);
  }
});

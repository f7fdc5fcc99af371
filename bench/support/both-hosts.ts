// What the page benchmarks share: the same measurement run in Chromium and then in the desktop
// window, each signed in as the demo admin at one window size, and the figures of both written
// to the file named by BENCH_OUT (bench/support/run-page-bench.sh prints it).
import { writeFile } from 'node:fs/promises';
import { loadavg } from 'node:os';
import type { Page } from 'playwright-core';
import { launchBrowserFor } from '../../tests/e2e/support/browser';
import { hostBinary, WebDriver, type DesktopWindow } from '../../tests/e2e/support/desktop-session';
import { clearVault, portalShown, signIn } from '../../tests/e2e/support/desktop-steps';
import type { LocalServer } from '../../tests/e2e/support/local-server';
import { chromiumDriver, windowDriver, type PageDriver } from './page-driver';

export const ADMIN = 'admin@studio-north.test';
/** The desktop window's page has no port of its own: the server must listen on the built one. */
export const DESKTOP_PORT = 8443;
const VIEW = { width: 1280, height: 800 };

/** A page in one of the two hosts, with the processes that hold its content. */
export interface Target extends PageDriver {
  name: string;
  /** Which descendant processes hold the page's content. */
  contentProcess: RegExp;
}

function chromiumTarget(page: Page, pageState?: string): Target {
  return { name: 'Chromium', contentProcess: /--type=renderer/, ...chromiumDriver(page, pageState) };
}

function desktopTarget(win: DesktopWindow): Target {
  return { name: 'Desktop window', contentProcess: /WebKitWebProcess/, ...windowDriver(win) };
}

export const ms = (value: number) => `${Math.round(value)} ms`;
const load = () => loadavg()[0]!.toFixed(2);

/** Runs `measure` and keeps the lines it reports under `title`, with the load average around it. */
export async function measureSection(sections: string[], title: string, measure: () => Promise<string[]>) {
  const loadAtStart = load();
  const lines = await measure();
  sections.push([`${title} (load average ${loadAtStart} → ${load()})`, ...lines.map((line) => `  ${line}`)].join('\n'));
}

/** Writes the sections, below an optional heading, to the file named by BENCH_OUT. */
export async function writeSections(sections: readonly string[], heading?: string): Promise<void> {
  const out = process.env.BENCH_OUT;
  if (out) await writeFile(out, `${[...(heading ? [heading] : []), ...sections].join('\n')}\n`);
}

export interface BothHostsOptions {
  /** An expression describing the page, added to a timeout's message in Chromium. */
  pageState?: string;
}

/**
 * Runs `measure` on the admin's files page in Chromium, then in the desktop window, and writes
 * what it reports for each under the host's name and the load average around it. The server
 * must listen on `DESKTOP_PORT`.
 */
export async function measureInBothHosts(
  server: LocalServer,
  measure: (target: Target) => Promise<string[]>,
  options: BothHostsOptions = {},
): Promise<void> {
  const sections: string[] = [];
  const measured = (target: Target) => measureSection(sections, target.name, () => measure(target));
  let driver: WebDriver | undefined;
  let win: DesktopWindow | undefined;
  const browser = await launchBrowserFor(server);
  try {
    const page = await browser.signedInPage(ADMIN);
    await page.setViewportSize(VIEW);
    await page.getByText('All files').first().waitFor();
    await measured(chromiumTarget(page, options.pageState));
    await browser.close();

    await clearVault();
    driver = await WebDriver.start({ ...process.env, VELLUMDESK_LOCAL_CERT: server.tls.certFile });
    win = await driver.newSession(hostBinary);
    await win.setWindowRect(VIEW);
    await signIn(win, server, ADMIN);
    await portalShown(win);
    await measured(desktopTarget(win));
  } finally {
    await browser.close().catch(() => undefined);
    await win?.close().catch(() => undefined);
    await driver?.stop();
    await clearVault();
    await writeSections(sections);
  }
}

// One self-update through the desktop window's user menu, run after run: the time from choosing
// "Check for updates" to the "Update ready" notice, the host's split of it into download,
// signature verification and installation, and the longest stalls meanwhile of the page's
// main thread and of the host's (a bridge call answered by the window's main loop, in a loop).
// Run by bench/update/run.sh inside a private desktop session with port 8443 free.
import { closeSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync } from 'node:fs';
import { execFile } from 'node:child_process';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { hostBinary, nextHostBinary, WebDriver } from '../../tests/e2e/support/desktop-session';
import { checkForUpdates, clearVault, portalShown, signIn } from '../../tests/e2e/support/desktop-steps';
import { startLocalServer } from '../../tests/e2e/support/local-server';
import { applicationFolder, publishRelease, versionOf } from '../../tests/e2e/support/update-feed';

const run = promisify(execFile);

/** Installed in the page before the check: when it was chosen, when it was ready, the stalls. */
const PROBES = `
  const probe = { chosenAt: 0, noticeAt: 0, readyAt: 0, pageStallMs: 0, hostStallMs: 0, running: true };
  window.__updateProbe = probe;
  document.addEventListener('click', (event) => {
    const item = event.target.closest && event.target.closest('[role=menuitem]');
    if (item && item.textContent.trim() === 'Check for updates') probe.chosenAt = performance.now();
  }, true);
  new MutationObserver((_, observer) => {
    const titles = [...document.querySelectorAll('[data-sonner-toast] [data-title]')];
    if (probe.chosenAt && !probe.noticeAt && titles.length > 0) probe.noticeAt = performance.now();
    if (probe.chosenAt && titles.some((title) => title.textContent.trim() === 'Update ready')) {
      probe.readyAt = performance.now();
      probe.running = false;
      // A bridge call still unanswered counts up to now.
      if (sentAt) probe.hostStallMs = Math.max(probe.hostStallMs, probe.readyAt - Math.max(sentAt, probe.chosenAt));
      observer.disconnect();
    }
  }).observe(document.body, { childList: true, subtree: true, characterData: true });
  const TICK_MS = 10;
  let sentAt = 0;
  let last = performance.now();
  const tick = () => {
    const now = performance.now();
    if (probe.chosenAt) probe.pageStallMs = Math.max(probe.pageStallMs, now - last - TICK_MS);
    last = now;
    if (probe.running) setTimeout(tick, TICK_MS);
  };
  setTimeout(tick, TICK_MS);
  (async () => {
    while (probe.running) {
      sentAt = performance.now();
      await window.__VELLUMDESK__.invoke('window_is_fullscreen');
      const answeredAt = performance.now();
      if (probe.chosenAt && probe.running) {
        probe.hostStallMs = Math.max(probe.hostStallMs, answeredAt - Math.max(sentAt, probe.chosenAt));
      }
      sentAt = 0;
      await new Promise((resolve) => setTimeout(resolve, TICK_MS));
    }
  })();
`;

interface Probe {
  chosenAt: number;
  noticeAt: number;
  readyAt: number;
  pageStallMs: number;
  hostStallMs: number;
}

const round = (ms: number) => Math.round(ms);

export async function main(args: string[]): Promise<void> {
  const runs = Number(args[0] ?? process.env.BENCH_RUNS ?? 3);
  const scratch = mkdtempSync(join(tmpdir(), 'vellumdesk-bench-update-ui-'));
  const feed = join(scratch, 'feed');
  mkdirSync(feed);
  const server = await startLocalServer({ port: 8443, extraArgs: ['--releases', feed] });
  try {
    // The release carries the product one minor version up, stripped as a release would be.
    const release = join(scratch, 'vellumdesk-desktop');
    await run('strip', ['-o', release, nextHostBinary]);
    await publishRelease(feed, scratch, await versionOf(nextHostBinary), { binary: release });
    const currentVersion = await versionOf(hostBinary);
    for (let index = 1; index <= runs; index++) {
      const installed = join(scratch, `run-${index}/Vellumdesk`);
      applicationFolder(installed, currentVersion, hostBinary);
      const logFile = join(scratch, `run-${index}.log`);
      const log = openSync(logFile, 'w');
      const driver = await WebDriver.start(
        { ...process.env, VELLUMDESK_LOCAL_CERT: server.tls.certFile },
        { stderr: log },
      );
      try {
        const window = await driver.newSession(join(installed, 'vellumdesk-desktop'));
        try {
          // The first window signs in; the later ones open with the stored session.
          if (index === 1) await signIn(window, server, 'member@studio-north.test');
          await portalShown(window);
          await window.execute(PROBES);
          const outcome = await checkForUpdates(window);
          if (outcome !== 'Update ready') throw new Error(`the check ended with "${outcome}"`);
          const probe = await window.waitFor<Probe>(
            'const probe = window.__updateProbe; return probe.readyAt ? probe : null;',
            'the probe',
          );
          const stages = /download (\d+) ms, verify (\d+) ms, install (\d+) ms/.exec(readFileSync(logFile, 'utf8'));
          const split = stages
            ? `download ${stages[1]} ms, verify ${stages[2]} ms, install ${stages[3]} ms`
            : 'no split';
          console.log(
            `run ${index}: check to "Update ready" ${round(probe.readyAt - probe.chosenAt)} ms ` +
              `(first notice after ${round(probe.noticeAt - probe.chosenAt)} ms; ${split}); ` +
              `longest stall: page ${round(probe.pageStallMs)} ms, host main loop ${round(probe.hostStallMs)} ms ` +
              `(load ${loadavg()[0]!.toFixed(2)})`,
          );
        } finally {
          await window.close().catch(() => undefined);
        }
      } finally {
        await driver.stop();
        closeSync(log);
      }
    }
  } finally {
    await server.stop();
    await clearVault();
    rmSync(scratch, { recursive: true, force: true });
  }
}

// A page in either host, driven by function bodies run in it: Chromium's through playwright-core,
// the desktop window's through WebDriver. Every page benchmark drives its pages through this.
import type { Page } from 'playwright-core';
import type { DesktopWindow } from '../../tests/e2e/support/desktop-session';

export interface PageDriver {
  run<T>(script: string): Promise<T>;
  /** Runs a body that hands its answer to `done`. */
  wait<T>(body: string): Promise<T>;
  /** Asks `script` until it answers something truthy, and answers that. */
  until<T = unknown>(script: string, what: string, timeoutMs?: number): Promise<T>;
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Polled from here in both hosts: the portal's content policy forbids the page evaluating strings
 * itself. A page between two documents answers nothing. `describe` adds the page's state to a
 * timeout's message.
 */
function pollingUntil(run: PageDriver['run'], describe?: () => Promise<string>): PageDriver['until'] {
  return async <T>(script: string, what: string, timeoutMs = 60_000): Promise<T> => {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const answer = await run<T>(script).catch(() => undefined);
      if (answer) return answer;
      if (Date.now() > deadline) {
        const state = describe ? `: ${await describe().catch(String)}` : '';
        throw new Error(`timed out waiting for ${what}${state}`);
      }
      await pause(10);
    }
  };
}

/** `pageState`: an expression describing the page, added to a timeout's message. */
export function chromiumDriver(page: Page, pageState?: string): PageDriver {
  const run = <T>(script: string) => page.evaluate<T>(`(() => { ${script} })()`);
  return {
    run,
    wait: (body) => page.evaluate(`new Promise((done) => { ${body} })`),
    until: pollingUntil(run, pageState ? () => page.evaluate<string>(pageState) : undefined),
  };
}

export function windowDriver(win: DesktopWindow): PageDriver {
  const run = <T>(script: string) => win.execute<T>(script);
  return {
    run,
    wait: (body) => win.executeAsync(`const done = arguments[arguments.length - 1]; ${body}`),
    until: pollingUntil(run),
  };
}

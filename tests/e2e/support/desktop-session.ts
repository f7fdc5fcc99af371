// Drives the real desktop host through WebKitWebDriver: a small typed WebDriver client
// over fetch, plus the helpers the desktop tests share.
import { spawn, type ChildProcess } from 'node:child_process';
import { execFile } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { createServer } from 'node:net';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const hostBinary = resolve(repoRoot, 'build/host/vellumdesk-desktop');
export const fixtureHostBinary = resolve(repoRoot, 'build/host/vellumdesk-desktop-fixture');
/** The product one minor version up, for the update tests' release. */
export const nextHostBinary = resolve(repoRoot, 'build/host/vellumdesk-desktop-next');
export const testResults = resolve(repoRoot, 'build/test-results');

export async function freePort(): Promise<number> {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      server.close(() => {
        if (address && typeof address === 'object') resolvePort(address.port);
        else reject(new Error('no port'));
      });
    });
  });
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

export class WebDriverError extends Error {}

export class WebDriver {
  private constructor(
    private readonly process: ChildProcess,
    private readonly base: string,
  ) {}

  /**
   * Starts WebKitWebDriver on a free port; `env` reaches the driver and the host it starts.
   * With `target` (the `ip:port` of a host's automation server) it drives that running host
   * instead of starting one; with `stderr` (an open file) the driver and its host write there.
   */
  static async start(
    env: NodeJS.ProcessEnv = process.env,
    options: { target?: string; stderr?: number } = {},
  ): Promise<WebDriver> {
    const port = await freePort();
    const args = [`--port=${port}`, ...(options.target ? [`--target=${options.target}`] : [])];
    const child = spawn('WebKitWebDriver', args, { env, stdio: ['ignore', 'ignore', options.stderr ?? 'ignore'] });
    const driver = new WebDriver(child, `http://127.0.0.1:${port}`);
    for (let attempt = 0; attempt < 100; attempt++) {
      if (child.exitCode !== null) throw new WebDriverError('WebKitWebDriver exited early');
      try {
        const status = await fetch(`${driver.base}/status`);
        if (status.ok) return driver;
      } catch {
        // not listening yet
      }
      await sleep(50);
    }
    child.kill();
    throw new WebDriverError('WebKitWebDriver did not start');
  }

  async request<T>(method: string, path: string, body?: unknown): Promise<T> {
    const response = await fetch(`${this.base}${path}`, {
      method,
      headers: { 'content-type': 'application/json' },
      ...(body === undefined ? {} : { body: JSON.stringify(body) }),
    });
    const payload = (await response.json()) as { value: T & { error?: string; message?: string } };
    if (!response.ok) {
      throw new WebDriverError(`${method} ${path}: ${payload.value?.error} ${payload.value?.message}`);
    }
    return payload.value;
  }

  async newSession(binary: string, args: string[] = ['--automation']): Promise<DesktopWindow> {
    const value = await this.request<{ sessionId: string; capabilities: Record<string, unknown> }>('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
    });
    return new DesktopWindow(this, value.sessionId, value.capabilities);
  }

  async stop(): Promise<void> {
    if (this.process.exitCode !== null) return;
    const exited = new Promise((r) => this.process.once('exit', r));
    this.process.kill('SIGTERM');
    await exited;
  }
}

export type InvokeResult = { ok: true; value: unknown } | { ok: false; error: string };

/** One WebDriver session: the host's real window. */
export class DesktopWindow {
  constructor(
    private readonly driver: WebDriver,
    readonly id: string,
    /** What the host told the driver about itself: `browserVersion` is the application's version. */
    readonly capabilities: Record<string, unknown> = {},
  ) {}

  private path(suffix: string) {
    return `/session/${this.id}${suffix}`;
  }

  navigate(url: string) {
    return this.driver.request<null>('POST', this.path('/url'), { url });
  }

  url() {
    return this.driver.request<string>('GET', this.path('/url'));
  }

  execute<T>(script: string, args: unknown[] = []) {
    return this.driver.request<T>('POST', this.path('/execute/sync'), { script, args });
  }

  /** Runs `script` with a callback as its last argument and answers what it was called with. */
  executeAsync<T>(script: string, args: unknown[] = []) {
    return this.driver.request<T>('POST', this.path('/execute/async'), { script, args });
  }

  /** Calls a host command through the page's bridge. */
  invoke(command: string, args?: unknown): Promise<InvokeResult> {
    return this.executeAsync<InvokeResult>(
      `const [command, args, done] = arguments;
       window.__VELLUMDESK__.invoke(command, args).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error: String(error && error.message) }));`,
      [command, args],
    );
  }

  findCss(selector: string) {
    return this.driver
      .request<Record<string, string>>('POST', this.path('/element'), { using: 'css selector', value: selector })
      .then((element) => Object.values(element)[0]!);
  }

  /** Empties a field, as selecting its text and deleting it would. */
  clear(elementId: string) {
    return this.driver.request<null>('POST', this.path(`/element/${elementId}/clear`), {});
  }

  /** Types into a field as a user would. */
  type(elementId: string, text: string) {
    return this.driver.request<null>('POST', this.path(`/element/${elementId}/value`), { text });
  }

  /** Polls `script` (a function body returning a value) until it returns something truthy. */
  async waitFor<T>(script: string, what: string, timeoutMs = 20_000): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    let last: unknown;
    while (Date.now() < deadline) {
      try {
        last = await this.execute<T>(script);
        if (last) return last as T;
      } catch (error) {
        // The page may be between two loads.
        last = error;
      }
      await sleep(100);
    }
    throw new WebDriverError(`timed out waiting for ${what} (last: ${String(last)})`);
  }

  click(elementId: string) {
    return this.driver.request<null>('POST', this.path(`/element/${elementId}/click`), {});
  }

  /** Runs W3C input actions (pointer and keys) as a user's hand would, then lets go of everything. */
  async performActions(actions: unknown[]) {
    await this.driver.request<null>('POST', this.path('/actions'), { actions });
    await this.driver.request<null>('DELETE', this.path('/actions'));
  }

  setWindowRect(rect: { width: number; height: number }) {
    return this.driver.request<unknown>('POST', this.path('/window/rect'), rect);
  }

  close() {
    return this.driver.request<null>('DELETE', this.path(''));
  }
}

/**
 * Keeps a picture of the whole screen, window frame included, with the test output. Given the
 * window, it first lets the window paint what its page shows: under a loaded Xvfb the screen can
 * trail the page by a few frames.
 */
export async function keepScreenshot(name: string, painted?: DesktopWindow): Promise<string> {
  await painted?.executeAsync(
    `const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 500)));`,
  );
  mkdirSync(testResults, { recursive: true });
  const file = resolve(testResults, name);
  await promisify(execFile)('import', ['-window', 'root', file]);
  return file;
}

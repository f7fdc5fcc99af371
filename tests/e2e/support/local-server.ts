// Starts the real local server for end-to-end tests: a fresh data directory, a free port,
// local mode with the demo data. Node's resolver does not know *.localhost, so requests go to
// 127.0.0.1 with the portal host name, trusting the server's own authority for those
// connections only.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { request as httpsRequest } from 'node:https';
import type { LookupFunction } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = resolve(fileURLToPath(new URL('.', import.meta.url)), '../../..');

export const demoOrganizationSlug = 'studio-north';

export interface OutboxMessage {
  to: string;
  subject: string;
  text: string;
  createdAt: string;
}

export interface LocalServerTls {
  caFile: string;
  certFile: string;
  keyFile: string;
  /** PEM of the local certificate authority. */
  ca: string;
  /** Base64 SHA-256 of the leaf's public key, for Chromium's --ignore-certificate-errors-spki-list. */
  spki: string;
}

export interface LocalServer {
  port: number;
  /** For example vellumdesk.localhost:43117 */
  portalDomain: string;
  dataDir: string;
  /** https://app.<portal domain> */
  appUrl: string;
  /** https://<slug>.<portal domain>; the demo organisation when no slug is given. */
  organizationUrl(slug?: string): string;
  tls: LocalServerTls;
  /** A fetch that reaches the portal hosts and trusts exactly the local authority. */
  fetch: typeof fetch;
  /** The messages the server would have emailed, newest first. */
  outbox(): Promise<OutboxMessage[]>;
  /** The newest six-digit code mailed to the address. */
  latestCode(email: string): Promise<string>;
  /** Stops the server and removes its data directory. */
  stop(): Promise<void>;
}

export interface StartOptions {
  /** Defaults to build/server/vellumdesk-server, or $VELLUMDESK_SERVER_BIN. */
  binary?: string;
  /** The built UI to serve; defaults to the server's compiled-in dist/web. */
  webDir?: string;
  extraArgs?: string[];
  /** The port to listen on; a free one when absent. */
  port?: number;
}

const loopbackLookup: LookupFunction = (_hostname, options, callback) => {
  if (typeof options === 'object' && options.all) {
    callback(null, [{ address: '127.0.0.1', family: 4 }]);
  } else {
    callback(null, '127.0.0.1', 4);
  }
};

function localFetch(ca: string): typeof fetch {
  return async (input, init) => {
    const request = new Request(input, init);
    const url = new URL(request.url);
    const body = request.body ? Buffer.from(await request.arrayBuffer()) : undefined;
    const headers: Record<string, string> = {};
    request.headers.forEach((value, name) => {
      headers[name] = value;
    });
    if (body) headers['content-length'] = String(body.length);
    return new Promise<Response>((resolveResponse, reject) => {
      const outgoing = httpsRequest(
        {
          host: url.hostname,
          port: url.port || 443,
          path: url.pathname + url.search,
          method: request.method,
          headers,
          ca,
          servername: url.hostname,
          lookup: loopbackLookup,
        },
        (incoming) => {
          const chunks: Buffer[] = [];
          incoming.on('data', (chunk: Buffer) => chunks.push(chunk));
          incoming.on('error', reject);
          incoming.on('end', () => {
            const responseHeaders = new Headers();
            for (const [name, value] of Object.entries(incoming.headers)) {
              for (const one of Array.isArray(value) ? value : [value ?? '']) {
                responseHeaders.append(name, one);
              }
            }
            const status = incoming.statusCode ?? 500;
            const payload = status === 204 || status === 304 ? null : Buffer.concat(chunks);
            resolveResponse(new Response(payload, { status, headers: responseHeaders }));
          });
        },
      );
      outgoing.on('error', reject);
      request.signal.addEventListener('abort', () => outgoing.destroy(new Error('aborted')));
      outgoing.end(body);
    });
  };
}

function waitForListening(child: ChildProcess): Promise<number> {
  return new Promise((resolvePort, reject) => {
    let stdout = '';
    let stderr = '';
    const timer = setTimeout(() => fail(new Error(`the server did not start within 30 s\n${stderr}`)), 30_000);
    const fail = (error: Error) => {
      clearTimeout(timer);
      reject(error);
    };
    child.stdout?.on('data', (chunk: Buffer) => {
      stdout += chunk.toString();
      const match = /Listening on https:\/\/127\.0\.0\.1:(\d+)/.exec(stdout);
      if (match?.[1]) {
        clearTimeout(timer);
        resolvePort(Number(match[1]));
      }
    });
    child.stderr?.on('data', (chunk: Buffer) => {
      stderr += chunk.toString();
    });
    child.once('exit', (code) => fail(new Error(`the server exited with ${code}\n${stderr}`)));
    child.once('error', fail);
  });
}

export async function startLocalServer(options: StartOptions = {}): Promise<LocalServer> {
  const binary =
    options.binary ?? process.env.VELLUMDESK_SERVER_BIN ?? join(repoRoot, 'build/server/vellumdesk-server');
  const dataDir = await mkdtemp(join(tmpdir(), 'vellumdesk-e2e-'));
  const args = ['--local', '--seed', 'demo', '--data', dataDir, '--listen', `127.0.0.1:${options.port ?? 0}`];
  if (options.webDir) args.push('--web', options.webDir);
  args.push(...(options.extraArgs ?? []));
  const child = spawn(binary, args, { stdio: ['ignore', 'pipe', 'pipe'] });

  let port: number;
  try {
    port = await waitForListening(child);
  } catch (error) {
    child.kill('SIGKILL');
    await rm(dataDir, { recursive: true, force: true });
    throw error;
  }
  // Keep draining the console so the server never blocks on a full pipe.
  child.stdout?.resume();
  child.stderr?.resume();

  const tlsDir = join(dataDir, 'tls');
  const tls: LocalServerTls = {
    caFile: join(tlsDir, 'ca.pem'),
    certFile: join(tlsDir, 'server.pem'),
    keyFile: join(tlsDir, 'server-key.pem'),
    ca: await readFile(join(tlsDir, 'ca.pem'), 'utf8'),
    spki: (await readFile(join(tlsDir, 'server.spki'), 'utf8')).trim(),
  };
  const portalDomain = `vellumdesk.localhost:${port}`;
  const serverFetch = localFetch(tls.ca);
  const appUrl = `https://app.${portalDomain}`;

  const outbox = async (): Promise<OutboxMessage[]> => {
    const response = await serverFetch(`${appUrl}/dev/outbox`, {
      headers: { accept: 'application/json' },
    });
    if (!response.ok) throw new Error(`the outbox answered ${response.status}`);
    return (await response.json()) as OutboxMessage[];
  };

  return {
    port,
    portalDomain,
    dataDir,
    appUrl,
    organizationUrl: (slug = demoOrganizationSlug) => `https://${slug}.${portalDomain}`,
    tls,
    fetch: serverFetch,
    outbox,
    async latestCode(email) {
      const address = email.trim().toLowerCase();
      const message = (await outbox()).find((entry) => entry.to === address);
      const code = message && /\b(\d{6})\b/.exec(message.text)?.[1];
      if (!code) throw new Error(`no code was mailed to ${address}`);
      return code;
    },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        const exited = new Promise<void>((done) => child.once('exit', () => done()));
        child.kill('SIGTERM');
        const timer = setTimeout(() => child.kill('SIGKILL'), 5_000);
        await exited;
        clearTimeout(timer);
      }
      await rm(dataDir, { recursive: true, force: true });
    },
  };
}

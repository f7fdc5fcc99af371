// A real name server for end-to-end tests: Debian's dnsmasq on a free loopback port, answering
// only the records a test gives it. Changing the records restarts it on the same port.
import { spawn, type ChildProcess } from 'node:child_process';
import { createSocket } from 'node:dgram';
import { Resolver } from 'node:dns/promises';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export interface DnsRecords {
  txt?: Record<string, string>;
  cname?: Record<string, string>;
  /** Address records: name → IPv4 address. */
  a?: Record<string, string>;
}

export interface DnsServer {
  /** HOST:PORT, as the local server's --dns-server wants it. */
  address: string;
  serve(records: DnsRecords): Promise<void>;
  stop(): Promise<void>;
}

const READY_NAME = 'ready.dns-server.test';

function freeUdpPort(): Promise<number> {
  return new Promise((resolvePort, reject) => {
    const socket = createSocket('udp4');
    socket.once('error', reject);
    socket.bind(0, '127.0.0.1', () => {
      const { port } = socket.address();
      socket.close(() => resolvePort(port));
    });
  });
}

function configOf(records: DnsRecords): string {
  const lines = [`txt-record=${READY_NAME},"ready"`];
  for (const [name, text] of Object.entries(records.txt ?? {})) lines.push(`txt-record=${name},"${text}"`);
  for (const [name, address] of Object.entries(records.a ?? {})) lines.push(`host-record=${name},${address}`);
  for (const [alias, target] of Object.entries(records.cname ?? {})) lines.push(`cname=${alias},${target}`);
  return `${lines.join('\n')}\n`;
}

async function answers(resolver: Resolver): Promise<boolean> {
  try {
    return (await resolver.resolveTxt(READY_NAME)).length > 0;
  } catch {
    return false;
  }
}

export async function startDnsServer(records: DnsRecords = {}): Promise<DnsServer> {
  const dir = await mkdtemp(join(tmpdir(), 'vellumdesk-dns-'));
  const port = await freeUdpPort();
  const resolver = new Resolver({ timeout: 200, tries: 1 });
  resolver.setServers([`127.0.0.1:${port}`]);
  let child: ChildProcess | undefined;

  const stopChild = async () => {
    const running = child;
    child = undefined;
    if (!running || running.exitCode !== null) return;
    const ended = new Promise((resolveEnd) => running.once('exit', resolveEnd));
    running.kill('SIGTERM');
    await ended;
  };

  const serve = async (next: DnsRecords) => {
    await stopChild();
    const config = join(dir, 'dnsmasq.conf');
    await writeFile(config, configOf(next));
    const args = [
      '--keep-in-foreground',
      `--conf-file=${config}`,
      `--port=${port}`,
      '--listen-address=127.0.0.1',
      '--bind-interfaces',
      '--no-resolv',
      '--no-hosts',
      '--no-poll',
      '--pid-file=',
      `--log-facility=${join(dir, 'log')}`,
    ];
    if (process.getuid?.() === 0) args.push('--user=root');
    const started = spawn('dnsmasq', args, { stdio: 'ignore' });
    child = started;
    const deadline = Date.now() + 20_000;
    while (!(await answers(resolver))) {
      if (started.exitCode !== null) throw new Error('dnsmasq ended at start (Debian package dnsmasq-base)');
      if (Date.now() > deadline) throw new Error('dnsmasq never answered');
    }
  };

  await serve(records);
  return {
    address: `127.0.0.1:${port}`,
    serve,
    async stop() {
      await stopChild();
      await rm(dir, { recursive: true, force: true });
    },
  };
}

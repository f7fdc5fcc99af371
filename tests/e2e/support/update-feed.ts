// Signed update releases for the desktop tests and benchmarks: application folders holding a
// host build, packed, signed with the build's development key and named by the feed's manifest.
import { execFile } from 'node:child_process';
import { appendFileSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

import { fixtureHostBinary, repoRoot } from './desktop-session';

const run = promisify(execFile);
const devKey = resolve(repoRoot, 'build/update-key/minisign.key');
/** Where the local server on 8443 serves its release feed, as the host's build expects. */
export const feedBase = 'https://app.vellumdesk.localhost:8443/downloads';

/** An application folder holding a host (the fixture one unless said), the marker and a note naming the release. */
export function applicationFolder(where: string, release: string, binary = fixtureHostBinary): void {
  mkdirSync(where, { recursive: true });
  copyFileSync(binary, join(where, 'vellumdesk-desktop'));
  writeFileSync(join(where, '.vellumdesk-app'), '');
  writeFileSync(join(where, 'release.txt'), release);
}

/** The version a host binary reports with `--version`. */
export async function versionOf(binary: string): Promise<string> {
  const { stdout } = await run(binary, ['--version']);
  return stdout.trim().split(' ').pop()!;
}

/**
 * Packs and signs a release of `binary` in `feed` (staging in a new folder under `scratch`; the
 * trusted comment names the version) and publishes its manifest with the archive's size; `tamper`
 * spoils the archive after signing.
 */
export async function publishRelease(
  feed: string,
  scratch: string,
  version: string,
  options: { tamper?: boolean; binary?: string } = {},
): Promise<void> {
  const stage = mkdtempSync(join(scratch, 'stage-'));
  applicationFolder(join(stage, 'Vellumdesk'), version, options.binary);
  const archive = `vellumdesk-desktop-${version}.tar.gz`;
  await run('tar', ['-czf', join(feed, archive), '-C', stage, 'Vellumdesk']);
  await run('minisign', ['-S', '-q', '-s', devKey, '-m', join(feed, archive), '-t', `release ${version}`]);
  if (options.tamper) appendFileSync(join(feed, archive), 'tampered');
  const signature = readFileSync(join(feed, `${archive}.minisig`)).toString('base64');
  const entry = { url: `${feedBase}/${archive}`, signature, size: statSync(join(feed, archive)).size };
  writeFileSync(
    join(feed, 'latest.json'),
    JSON.stringify({
      version: `v${version}`,
      pub_date: '2026-12-15T09:00:00Z',
      platforms: { 'linux-x86_64': entry },
    }),
  );
}

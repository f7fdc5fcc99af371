// Memory and start times of processes, read from /proc: what a page's content process or a
// whole browser's process tree holds.
import { readdirSync, readFileSync } from 'node:fs';

interface ProcessEntry {
  pid: number;
  parent: number;
  command: string;
}

/**
 * The fields of /proc/PID/stat after the command name, from the state on (so the parent is
 * field 1). The name is in parentheses and may hold spaces.
 */
function statFields(pid: number | string): string[] {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
}

function processes(): ProcessEntry[] {
  const entries: ProcessEntry[] = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const parent = Number(statFields(name)[1]);
      const command = readFileSync(`/proc/${name}/cmdline`, 'utf8').replaceAll('\0', ' ');
      entries.push({ pid: Number(name), parent, command });
    } catch {
      // gone meanwhile
    }
  }
  return entries;
}

/**
 * Resident (RSS), proportional (PSS, shared pages counted by their share) and private (USS, pages
 * no other process maps) sizes in KiB. PSS moves whenever another program maps or drops the same
 * libraries; USS does not, so it is the one to compare over time on a shared machine.
 */
interface Sizes {
  rss: number;
  pss: number;
  uss: number;
}

const NO_SIZES: Sizes = { rss: 0, pss: 0, uss: 0 };
const addSizes = (a: Sizes, b: Sizes): Sizes => ({ rss: a.rss + b.rss, pss: a.pss + b.pss, uss: a.uss + b.uss });

/** A process's sizes in KiB, from /proc/PID/smaps_rollup; none for a process gone meanwhile. */
function memoryKib(pid: number): Sizes {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const field = (name: string) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0);
    return { pss: field('Pss'), rss: field('Rss'), uss: field('Private_Clean') + field('Private_Dirty') };
  } catch {
    return NO_SIZES;
  }
}

const pssKib = (pid: number) => memoryKib(pid).pss;

/** `root` and every process descending from it. */
function tree(root: number, all: ProcessEntry[]): Set<number> {
  const mine = new Set([root]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const entry of all) {
      if (!mine.has(entry.pid) && mine.has(entry.parent)) {
        mine.add(entry.pid);
        grew = true;
      }
    }
  }
  return mine;
}

/** The summed PSS in MiB of this process's descendants whose command line matches. */
export function descendantsPssMib(matching: RegExp): number {
  const all = processes();
  const mine = tree(process.pid, all);
  const kib = all
    .filter((entry) => entry.pid !== process.pid && mine.has(entry.pid) && matching.test(entry.command))
    .reduce((sum, entry) => sum + pssKib(entry.pid), 0);
  return Math.round(kib / 1024);
}

/** A whole process tree's memory: summed PSS, RSS and USS in MiB, and how many processes it holds. */
export function treeMemory(root: number): { pssMib: number; rssMib: number; ussMib: number; processes: number } {
  const pids = tree(root, processes());
  const { pss, rss, uss } = [...pids].map(memoryKib).reduce(addSizes, NO_SIZES);
  const mib = (kib: number) => Math.round(kib / 1024);
  return { pssMib: mib(pss), rssMib: mib(rss), ussMib: mib(uss), processes: pids.size };
}

/** The processor time, user and system, the whole tree has used so far, in milliseconds. */
export function treeCpuMs(root: number): number {
  let ticks = 0;
  for (const pid of tree(root, processes())) {
    try {
      const fields = statFields(pid);
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // gone meanwhile
    }
  }
  return ticks * (1000 / TICKS_PER_SECOND);
}

/** The newest process descending from this one whose command line matches, if any. */
export function newestDescendantMatching(matching: RegExp): number | undefined {
  const all = processes();
  const mine = tree(process.pid, all);
  const matches = all.filter(
    (entry) => entry.pid !== process.pid && mine.has(entry.pid) && matching.test(entry.command),
  );
  return matches.map((entry) => ({ pid: entry.pid, at: startedAtEpochMs(entry.pid) })).sort((a, b) => b.at - a.at)[0]
    ?.pid;
}

/**
 * When a process started, in epoch milliseconds, to the clock tick (10 ms). The boot time comes
 * from the uptime, which has that precision too; /proc/stat's btime is in whole seconds.
 */
export function startedAtEpochMs(pid: number): number {
  const uptimeSeconds = Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]);
  const bootedAt = Date.now() - uptimeSeconds * 1000;
  const startTicks = Number(statFields(pid)[19]);
  return bootedAt + startTicks * (1000 / TICKS_PER_SECOND);
}

const TICKS_PER_SECOND = 100;

/** What a mapping of /proc/PID/smaps holds, by its name and permissions. */
function mappingKind(name: string, permissions: string): string {
  if (name === '') return permissions.includes('x') ? 'anonymous, executable (JIT)' : 'anonymous';
  if (name === '[heap]') return 'heap';
  if (name.startsWith('[stack')) return 'stacks';
  if (name.startsWith('[')) return name;
  const kinds: [RegExp, string][] = [
    [/libwebkit2gtk|libWPE|WebKitWebProcess|WebKitNetworkProcess/, 'WebKit'],
    [/libjavascriptcoregtk/, 'JavaScriptCore'],
    [/libicu/, 'ICU'],
    [/libLLVM|libgallium|dri\/|libGL|libEGL|libgbm|libdrm|mesa|libglapi|libvulkan|libepoxy/, 'GL / Mesa'],
    [/gstreamer|libgst|\/gst|liborc/, 'GStreamer'],
    [/libav|libsw|libx26|libvpx|libdav1d|libaom/, 'codecs'],
    [/\.(ttf|otf|ttc|pfb)$|fontconfig|libfreetype|libharfbuzz/, 'fonts'],
    [/libatk|libatspi|at-spi/, 'accessibility'],
    [/libgtk|libgdk|libcairo|libpango|libgio|libglib|libgobject|libsoup|libX/, 'GTK / GLib / X'],
    [/chromium|\.pak$|libv8|\/chrome/, 'Chromium'],
    [/^\/memfd:|^\/dev\/shm|SYSV/, 'shared memory'],
    [/\.so(\.|$)/, 'other libraries'],
  ];
  return kinds.find(([pattern]) => pattern.test(name))?.[1] ?? 'other files';
}

/** A process's memory in KiB by mapping kind, read from /proc/PID/smaps. */
function memoryByKind(pid: number): Map<string, Sizes> {
  const kinds = new Map<string, Sizes>();
  let current: Sizes | undefined;
  let text: string;
  try {
    text = readFileSync(`/proc/${pid}/smaps`, 'utf8');
  } catch {
    return kinds;
  }
  for (const line of text.split('\n')) {
    const header = /^[0-9a-f]+-[0-9a-f]+ (\S+) \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (header) {
      const kind = mappingKind(header[2]!.trim(), header[1]!);
      current = kinds.get(kind) ?? { ...NO_SIZES };
      kinds.set(kind, current);
      continue;
    }
    const field = /^(Rss|Pss|Private_Clean|Private_Dirty):\s+(\d+) kB/.exec(line);
    if (!field || !current) continue;
    const kib = Number(field[2]);
    if (field[1] === 'Rss') current.rss += kib;
    else if (field[1] === 'Pss') current.pss += kib;
    else current.uss += kib;
  }
  return kinds;
}

/** A process tree's memory per process and per mapping kind, as text lines (MiB). */
export function treeMemoryBreakdown(root: number): string {
  const all = processes();
  const pids = tree(root, all);
  const mib = (kib: number) => (kib / 1024).toFixed(1).padStart(7);
  const lines: string[] = [];
  for (const entry of all.filter((candidate) => pids.has(candidate.pid))) {
    const kinds = [...memoryByKind(entry.pid)].sort((a, b) => b[1].rss - a[1].rss);
    const total = kinds.map(([, sizes]) => sizes).reduce(addSizes, NO_SIZES);
    lines.push(
      `${entry.pid} ${entry.command.split(' ')[0]!.split('/').pop()}: RSS ${mib(total.rss)}  PSS ${mib(total.pss)}  USS ${mib(total.uss)}`,
    );
    for (const [kind, sizes] of kinds) {
      if (sizes.rss < 512) continue;
      lines.push(`    ${kind.padEnd(30)} RSS ${mib(sizes.rss)}  PSS ${mib(sizes.pss)}  USS ${mib(sizes.uss)}`);
    }
  }
  return lines.join('\n');
}

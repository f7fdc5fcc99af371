// Memory and start times of processes, read from /proc: what a page's content process or a
// whole browser's process tree holds.
import { readdirSync, readFileSync } from 'node:fs';

interface ProcessEntry {
  pid: number;
  parent: number;
  command: string;
}

function processes(): ProcessEntry[] {
  const entries: ProcessEntry[] = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      // The command name is in parentheses and may hold spaces; the parent follows the state.
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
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
function memoryKib(pid: number): { pss: number; rss: number; uss: number } {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const field = (name: string) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0);
    return { pss: field('Pss'), rss: field('Rss'), uss: field('Private_Clean') + field('Private_Dirty') };
  } catch {
    return { pss: 0, rss: 0, uss: 0 };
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
  let pss = 0;
  let rss = 0;
  let uss = 0;
  for (const pid of pids) {
    const memory = memoryKib(pid);
    pss += memory.pss;
    rss += memory.rss;
    uss += memory.uss;
  }
  const mib = (kib: number) => Math.round(kib / 1024);
  return { pssMib: mib(pss), rssMib: mib(rss), ussMib: mib(uss), processes: pids.size };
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
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const startTicks = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19]);
  return bootedAt + startTicks * (1000 / TICKS_PER_SECOND);
}

const TICKS_PER_SECOND = 100;

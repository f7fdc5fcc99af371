// Memory of this process's descendants, read from /proc: what the page's content process holds.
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

/** Proportional set size in KiB, counting shared pages by their share. */
function pssKib(pid: number): number {
  try {
    const match = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

/** The summed PSS in MiB of this process's descendants whose command line matches. */
export function descendantsPssMib(matching: RegExp): number {
  const all = processes();
  const mine = new Set([process.pid]);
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
  const kib = all
    .filter((entry) => entry.pid !== process.pid && mine.has(entry.pid) && matching.test(entry.command))
    .reduce((sum, entry) => sum + pssKib(entry.pid), 0);
  return Math.round(kib / 1024);
}

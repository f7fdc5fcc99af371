import type { Project } from '@/api/records/projects';

export const SIDEBAR_PROJECT_LIMIT = 20;

function isActive(project: Project): boolean {
  return project.archivedAt === null || project.archivedAt === undefined;
}

/** Projects that are not archived, latest activity first (the timestamps compare as texts). */
export function activeByLatestActivity(projects: readonly Project[]): Project[] {
  return projects
    .filter(isActive)
    .sort((a, b) => (a.lastActivityAt < b.lastActivityAt ? 1 : a.lastActivityAt > b.lastActivityAt ? -1 : 0));
}

/** Projects that are not archived, by name in the given locale. */
export function activeByName(projects: readonly Project[], locale: string): Project[] {
  const collator = new Intl.Collator(locale);
  return projects.filter(isActive).sort((a, b) => collator.compare(a.name, b.name));
}

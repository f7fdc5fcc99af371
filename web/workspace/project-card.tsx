import { useQueryClient } from '@tanstack/react-query';
import { FolderIcon } from 'lucide-react';
import { useState } from 'react';
import { Link } from 'react-router';
import { toast } from 'sonner';
import { apiClient } from '../api/api-client';
import type { Project } from '../api/records/projects';
import { queryKeys } from '../api/query-keys';
import { refreshQueries } from '../api/refresh-queries';
import { formatMessage } from '../foundation/format-message';
import { useT } from '../foundation/use-t';
import { Card } from '../ui/card';
import { DropdownMenuItem, DropdownMenuSeparator } from '../ui/dropdown-menu';
import { ActionsMenu } from './actions-menu-button';
import { formatRelativeDateTime, RELATIVE_DATE_TIME_TEXTS } from './format-relative-date-time';
import { useAction } from './perform-action';
import { DeleteProjectDialog, RenameProjectDialog } from './project-dialogs';

const en = {
  line: '{count} files · updated {updated}',
  rename: 'Rename',
  archive: 'Archive',
  delete: 'Delete',
  archived: 'Project archived',
  ...RELATIVE_DATE_TIME_TEXTS.en,
};
const nl = {
  line: '{count} bestanden · bijgewerkt {updated}',
  rename: 'Hernoemen',
  archive: 'Archiveren',
  delete: 'Verwijderen',
  archived: 'Project gearchiveerd',
  ...RELATIVE_DATE_TIME_TEXTS.nl,
};

/** A project on its client's page: name, file count, last activity and actions. */
export function ProjectCard({ project, now }: { project: Project; now?: Date }) {
  const t = useT(en, nl);
  const queryClient = useQueryClient();
  const [renaming, setRenaming] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const archive = useAction();

  const onArchive = async () => {
    const outcome = await archive.run(() => apiClient.archiveProject(project.id));
    if (!outcome) return;
    if (!outcome.ok) {
      toast.error(outcome.message);
      return;
    }
    void refreshQueries(queryClient, [queryKeys.clientProjects(project.clientId)]);
    toast.success(t.archived);
  };

  return (
    <Card className="flex flex-col gap-2 p-4" data-testid="project-card">
      <div className="flex items-center justify-between gap-2">
        <Link to={`/clients/${project.clientId}/projects/${project.id}`} className="flex min-w-0 items-center gap-2 font-medium hover:underline">
          <FolderIcon aria-hidden="true" className="size-4 shrink-0 text-muted-foreground" />
          <span className="truncate">{project.name}</span>
        </Link>
        <ActionsMenu>
          <DropdownMenuItem onSelect={() => setRenaming(true)}>{t.rename}</DropdownMenuItem>
          <DropdownMenuItem disabled={archive.sending} onSelect={() => void onArchive()}>
            {t.archive}
          </DropdownMenuItem>
          <DropdownMenuSeparator />
          <DropdownMenuItem variant="destructive" onSelect={() => setDeleting(true)}>
            {t.delete}
          </DropdownMenuItem>
        </ActionsMenu>
      </div>
      <p className="text-sm text-muted-foreground">{formatMessage(t.line, { count: project.fileCount, updated: formatRelativeDateTime(project.lastActivityAt, t, now) })}</p>
      <RenameProjectDialog project={project} open={renaming} onOpenChange={setRenaming} />
      <DeleteProjectDialog project={project} open={deleting} onOpenChange={setDeleting} />
    </Card>
  );
}

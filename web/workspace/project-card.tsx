import { FolderIcon } from 'lucide-react';
import { useState } from 'react';
import { Link } from 'react-router';
import { apiClient } from '@/api/api-client';
import type { Project } from '@/api/records/projects';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { ActionsMenu } from '@/shared/actions-menu-button';
import { formatRelativeDateTime, RELATIVE_DATE_TIME_TEXTS } from '@/shared/format-relative-date-time';
import { useServerAction } from '@/shared/use-server-action';
import { Card } from '@/ui/card';
import { DropdownMenuItem, DropdownMenuSeparator } from '@/ui/dropdown-menu';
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
  const [renaming, setRenaming] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const archive = useServerAction('archiveProject', { failure: 'toast', success: t.archived });
  const onArchive = () => archive.run(() => apiClient.archiveProject(project.id), { clientId: project.clientId });

  return (
    <Card className="flex flex-col gap-2 p-4" data-testid="project-card">
      <div className="flex items-center justify-between gap-2">
        <Link
          to={`/clients/${project.clientId}/projects/${project.id}`}
          className="flex min-w-0 items-center gap-2 font-medium hover:underline"
        >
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
      <p className="text-sm text-muted-foreground">
        {formatMessage(t.line, {
          count: project.fileCount,
          updated: formatRelativeDateTime(project.lastActivityAt, t, now),
        })}
      </p>
      <RenameProjectDialog project={project} open={renaming} onOpenChange={setRenaming} />
      <DeleteProjectDialog project={project} open={deleting} onOpenChange={setDeleting} />
    </Card>
  );
}

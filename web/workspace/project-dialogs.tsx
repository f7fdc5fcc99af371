import { PlusIcon } from 'lucide-react';
import { useState } from 'react';
import { apiClient } from '@/api/api-client';
import type { Project } from '@/api/records/projects';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { ConfirmNameDialog } from '@/shared/confirm-name-dialog';
import { NameFormDialog } from '@/shared/name-form-dialog';
import { useServerAction } from '@/shared/use-server-action';
import { Button } from '@/ui/button';

const en = {
  newProject: 'New project',
  projectName: 'Project name',
  create: 'Create',
  creating: 'Creating...',
  created: 'Project created',
  renameTitle: 'Rename project',
  save: 'Save',
  saving: 'Saving...',
  renamed: 'Project renamed',
  deleteTitle: 'Delete {projectName}?',
  deleteBefore:
    "This permanently deletes {projectName}, its folder, and every file inside it. This can't be undone. Type ",
  deleteAfter: ' to confirm.',
  cancel: 'Cancel',
  delete: 'Delete',
  deleted: 'Project deleted',
};
const nl = {
  newProject: 'Nieuw project',
  projectName: 'Projectnaam',
  create: 'Aanmaken',
  creating: 'Aanmaken...',
  created: 'Project aangemaakt',
  renameTitle: 'Project hernoemen',
  save: 'Opslaan',
  saving: 'Opslaan...',
  renamed: 'Project hernoemd',
  deleteTitle: '{projectName} verwijderen?',
  deleteBefore:
    'Dit verwijdert {projectName} permanent, inclusief de map en alle bestanden daarin. Dit kan niet ongedaan worden gemaakt. Typ ',
  deleteAfter: ' om te bevestigen.',
  cancel: 'Annuleren',
  delete: 'Verwijderen',
  deleted: 'Project verwijderd',
};

/** The outline button "New project" with its dialog, for one client. */
export function NewProjectDialog({ clientId }: { clientId: string }) {
  const t = useT(en, nl);
  const [open, setOpen] = useState(false);
  const { sending, run } = useServerAction('createProject', { failure: 'inline', success: t.created });
  const create = (name: string) => run(() => apiClient.createProject(clientId, { name }), { clientId });

  return (
    <>
      <Button variant="outline" onClick={() => setOpen(true)}>
        <PlusIcon aria-hidden="true" />
        {t.newProject}
      </Button>
      <NameFormDialog
        open={open}
        onOpenChange={setOpen}
        title={t.newProject}
        placeholder={t.projectName}
        fieldLabel={t.projectName}
        initialName=""
        submitLabel={t.create}
        sendingLabel={t.creating}
        sending={sending}
        onSubmit={create}
      />
    </>
  );
}

type DialogProps = { project: Project; open: boolean; onOpenChange: (open: boolean) => void };

export function RenameProjectDialog({ project, open, onOpenChange }: DialogProps) {
  const t = useT(en, nl);
  const { sending, run } = useServerAction('renameProject', { failure: 'inline', success: t.renamed });
  const rename = (name: string) => run(() => apiClient.renameProject(project.id, name), { clientId: project.clientId });
  return (
    <NameFormDialog
      open={open}
      onOpenChange={onOpenChange}
      title={t.renameTitle}
      fieldLabel={t.projectName}
      initialName={project.name}
      submitLabel={t.save}
      sendingLabel={t.saving}
      sending={sending}
      onSubmit={rename}
    />
  );
}

export function DeleteProjectDialog({
  project,
  open,
  onOpenChange,
  onDeleted,
}: DialogProps & { onDeleted?: () => void }) {
  const t = useT(en, nl);
  const { sending, run } = useServerAction('deleteProject', { failure: 'toast', success: t.deleted });
  const values = { projectName: project.name };
  const confirm = async () => {
    const outcome = await run(() => apiClient.deleteProject(project.id), { clientId: project.clientId });
    if (!outcome?.ok) return;
    onOpenChange(false);
    onDeleted?.();
  };
  return (
    <ConfirmNameDialog
      open={open}
      onOpenChange={onOpenChange}
      name={project.name}
      title={formatMessage(t.deleteTitle, values)}
      textBefore={formatMessage(t.deleteBefore, values)}
      textAfter={t.deleteAfter}
      fieldLabel={t.projectName}
      cancelLabel={t.cancel}
      confirmLabel={t.delete}
      sending={sending}
      onConfirm={() => void confirm()}
    />
  );
}

import { useQueryClient } from '@tanstack/react-query';
import { PlusIcon } from 'lucide-react';
import { useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../api/api-client';
import type { Project } from '../api/records/projects';
import { queryKeys } from '../api/query-keys';
import { refreshQueries } from '../api/refresh-queries';
import { formatMessage } from '../foundation/format-message';
import { useT } from '../foundation/use-t';
import { Button } from '../ui/button';
import { ConfirmNameDialog } from './confirm-name-dialog';
import { NameFormDialog } from './name-form-dialog';
import { useAction } from './perform-action';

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
  deleteBefore: "This permanently deletes {projectName}, its folder, and every file inside it. This can't be undone. Type ",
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
  deleteBefore: 'Dit verwijdert {projectName} permanent, inclusief de map en alle bestanden daarin. Dit kan niet ongedaan worden gemaakt. Typ ',
  deleteAfter: ' om te bevestigen.',
  cancel: 'Annuleren',
  delete: 'Verwijderen',
  deleted: 'Project verwijderd',
};

/** The outline button "New project" with its dialog, for one client. */
export function NewProjectDialog({ clientId }: { clientId: string }) {
  const t = useT(en, nl);
  const queryClient = useQueryClient();
  const [open, setOpen] = useState(false);
  const { sending, run } = useAction();

  const create = async (name: string) => {
    const outcome = await run(() => apiClient.createProject(clientId, { name }));
    if (outcome?.ok) {
      toast.success(t.created);
      void refreshQueries(queryClient, [queryKeys.clientProjects(clientId), queryKeys.activeProjects]);
    }
    return outcome;
  };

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
  const queryClient = useQueryClient();
  const { sending, run } = useAction();
  const rename = async (name: string) => {
    const outcome = await run(() => apiClient.renameProject(project.id, name));
    if (outcome?.ok) {
      void refreshQueries(queryClient, [queryKeys.clientProjects(project.clientId)]);
      toast.success(t.renamed);
    }
    return outcome;
  };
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

export function DeleteProjectDialog({ project, open, onOpenChange, onDeleted }: DialogProps & { onDeleted?: () => void }) {
  const t = useT(en, nl);
  const queryClient = useQueryClient();
  const { sending, run } = useAction();
  const values = { projectName: project.name };
  const confirm = async () => {
    const outcome = await run(() => apiClient.deleteProject(project.id));
    if (!outcome) return;
    if (!outcome.ok) {
      toast.error(outcome.message);
      return;
    }
    void refreshQueries(queryClient, [queryKeys.clientProjects(project.clientId)]);
    toast.success(t.deleted);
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

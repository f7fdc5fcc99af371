import { useQuery } from '@tanstack/react-query';
import { useId, useState } from 'react';
import { portalQueries } from '@/api/portal-queries';
import type { Project } from '@/api/records/projects';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';
import { Label } from '@/ui/label';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/ui/select';

const en = {
  title: 'Choose where to upload',
  client: 'Client',
  selectClient: 'Select a client',
  project: 'Project',
  selectProject: 'Select a project',
  noActiveProjects: 'This client has no active projects yet.',
  uploadHere: 'Upload here',
};
const nl = {
  title: 'Kies een bestemming',
  client: 'Klant',
  selectClient: 'Kies een klant',
  project: 'Project',
  selectProject: 'Kies een project',
  noActiveProjects: 'Deze klant heeft nog geen actieve projecten.',
  uploadHere: 'Hier uploaden',
};

export interface UploadDestinationPickerProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Receives the chosen project; its root folder becomes the destination. */
  onSelect: (project: Project) => void;
  /** Fixes the client: no client choice is offered. */
  clientId?: string;
}

/** Lets the user pick a client's active project as the destination of an upload. */
export function UploadDestinationPicker({ open, onOpenChange, ...choice }: UploadDestinationPickerProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      {/* Made anew at each opening, so every opening starts with nothing chosen. */}
      {open && <DestinationChoice {...choice} />}
    </Dialog>
  );
}

function DestinationChoice({
  onSelect,
  clientId: fixedClientId,
}: Omit<UploadDestinationPickerProps, 'open' | 'onOpenChange'>) {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const queries = portalQueries(locale);
  const [chosenClientId, setChosenClientId] = useState('');
  const [projectId, setProjectId] = useState('');
  const clientId = fixedClientId ?? chosenClientId;
  const clients = useQuery({ ...queries.clients(), enabled: fixedClientId === undefined });
  const projects = useQuery({ ...queries.clientProjects(clientId), enabled: clientId !== '' });
  const activeProjects = (projects.data ?? []).filter((project) => !project.archivedAt);
  const chosenProject = activeProjects.find((project) => project.id === projectId);
  const clientLabel = useId();
  const projectLabel = useId();

  return (
    <DialogContent>
      <DialogHeader>
        <DialogTitle>{t.title}</DialogTitle>
      </DialogHeader>
      {fixedClientId === undefined && (
        <div className="flex flex-col gap-2">
          <Label id={clientLabel}>{t.client}</Label>
          <Select
            value={chosenClientId}
            onValueChange={(next) => {
              setChosenClientId(next);
              setProjectId('');
            }}
          >
            <SelectTrigger aria-labelledby={clientLabel} className="w-full">
              <SelectValue placeholder={t.selectClient} />
            </SelectTrigger>
            <SelectContent>
              {(clients.data ?? []).map(({ client }) => (
                <SelectItem key={client.id} value={client.id}>
                  {client.name}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
      )}
      <div className="flex flex-col gap-2">
        <Label id={projectLabel}>{t.project}</Label>
        <Select value={projectId} onValueChange={setProjectId} disabled={clientId === ''}>
          <SelectTrigger aria-labelledby={projectLabel} className="w-full">
            <SelectValue placeholder={t.selectProject} />
          </SelectTrigger>
          <SelectContent>
            {activeProjects.map((project) => (
              <SelectItem key={project.id} value={project.id}>
                {project.name}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        {projects.isSuccess && activeProjects.length === 0 && (
          <p className="text-sm text-muted-foreground">{t.noActiveProjects}</p>
        )}
      </div>
      <DialogFooter>
        <Button disabled={!chosenProject} onClick={() => chosenProject && onSelect(chosenProject)}>
          {t.uploadHere}
        </Button>
      </DialogFooter>
    </DialogContent>
  );
}

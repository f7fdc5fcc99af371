import { useQuery, useQueryClient } from '@tanstack/react-query';
import { FolderIcon } from 'lucide-react';
import { useCallback, useMemo, useState } from 'react';
import { Navigate, useLocation, useParams } from 'react-router';
import { apiClient } from '@/api/api-client';
import { ApiRequestError } from '@/api/api-request-error';
import { portalQueries } from '@/api/portal-queries';
import { fileQueryKeys } from '@/api/query-keys';
import type { Client } from '@/api/records/clients';
import type { FolderPathEntry } from '@/api/records/files';
import type { Membership } from '@/api/records/membership';
import type { Project } from '@/api/records/projects';
import { refreshQueries } from '@/api/refresh-queries';
import { keysToRefresh } from '@/api/refresh-rules';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { ActionsMenu } from '@/shared/actions-menu-button';
import { useAppTopBar } from '@/shared/app-top-bar';
import { AgencyProjectClientUploadsTab } from '@/shared/client-uploads/project-uploads-tabs';
import { PortalBreadcrumb, type Crumb } from '@/shared/portal-breadcrumb';
import { usePortalMembership } from '@/shared/portal-membership';
import type { UploadQueueItem } from '@/shared/uploads/upload-item';
import { useUploadTrigger } from '@/shared/uploads/use-upload-trigger';
import { useServerAction } from '@/shared/use-server-action';
import { DropdownMenuItem, DropdownMenuSeparator } from '@/ui/dropdown-menu';
import { Tabs, TabsContent, TabsList, TabsTrigger } from '@/ui/tabs';
import { AddMenu } from './file-browser/add-menu';
import { useBrowserTexts } from './file-browser/browser-texts';
import { FileBrowser, type UploadCapabilities } from './file-browser/file-browser';
import { mayUpload } from './file-browser/file-capabilities';
import { useCrumbDropTargets } from './file-browser/moves/row-dragging';
import { useBrowserContents } from './file-browser/use-browser-contents';
import { DeleteProjectDialog, RenameProjectDialog } from './project-dialogs';

const en = {
  projects: 'Projects',
  files: 'Files',
  clientUploads: 'Client uploads',
  renameProject: 'Rename Project',
  archive: 'Archive',
  unarchive: 'Unarchive',
  delete: 'Delete…',
  archived: 'Project archived',
  unarchived: 'Project unarchived',
};
const nl = {
  projects: 'Projecten',
  files: 'Bestanden',
  clientUploads: 'Klantuploads',
  renameProject: 'Project hernoemen',
  archive: 'Archiveren',
  unarchive: 'Dearchiveren',
  delete: 'Verwijderen…',
  archived: 'Project gearchiveerd',
  unarchived: 'Project gedearchiveerd',
};

const ALWAYS = () => true;
const PROJECT_PAGE_UPLOADS: UploadCapabilities = {
  addButton: false,
  addVersion: ALWAYS,
  dragDrop: true,
  pickerUpload: false,
};

/** The organisation's page of one project: its folder tree and what its client uploaded. */
export function ProjectDetailRoute() {
  const membership = usePortalMembership();
  const { clientId = '', projectId = '' } = useParams();
  const { locale } = useLocale();
  const queries = portalQueries(locale);
  const staff = membership.role === 'admin' || membership.role === 'member';
  const client = useQuery({ ...queries.client(clientId), enabled: staff });
  const projects = useQuery({ ...queries.clientProjects(clientId), enabled: staff });

  if (!staff) return <Navigate to="/files" replace />;
  if (client.isError && client.error instanceof ApiRequestError && client.error.code === 'client_not_found')
    return <Navigate to="/clients" replace />;
  // A failed refresh keeps what was read before on screen (the cache's toast says it failed).
  if (!client.data || !projects.data) return null;
  const project = projects.data.find((entry) => entry.id === projectId);
  if (!project) return <Navigate to={`/clients/${clientId}`} replace />;
  return <ProjectDetail key={project.id} membership={membership} client={client.data} project={project} />;
}

function ProjectDetail({ membership, client, project }: { membership: Membership; client: Client; project: Project }) {
  const t = useT(en, nl);
  const browserTexts = useBrowserTexts();
  const location = useLocation();
  const queryClient = useQueryClient();
  const { folderId } = useParams();
  const shownFolderId = folderId ?? project.folderId;
  const basePath = `/clients/${client.id}/projects/${project.id}`;
  const [tab, setTab] = useState(() =>
    new URLSearchParams(location.search).get('tab') === 'clientUploads' ? 'clientUploads' : 'files',
  );
  const filesShown = tab === 'files';
  const canUpload = mayUpload(membership);

  const invalidateFolderContents = useCallback(
    (item: UploadQueueItem) =>
      refreshQueries(
        queryClient,
        keysToRefresh('uploadInBrowser', {
          scope: 'all',
          folderId: item.folderId ?? shownFolderId,
          fileId: item.fileId,
        }),
      ),
    [queryClient, shownFolderId],
  );
  const trigger = useUploadTrigger({
    destination: useMemo(() => ({ folderId: shownFolderId }), [shownFolderId]),
    canUpload,
    dragDrop: filesShown,
    folderUploads: { scope: 'all' },
    // Every organisation member uploads on the agency side.
    isAdmin: true,
    filterCollisionCandidates: (files) => files.filter((file) => file.uploadedByRole !== 'client'),
    invalidateFolderContents,
    texts: browserTexts,
  });
  const contents = useBrowserContents({ flat: false, scope: 'all', folderId: shownFolderId });

  const folderLocation = useMemo(
    () => ({
      clientId: client.id,
      clientFolderId: client.folderId,
      projectId: project.id,
      projectFolderId: project.folderId,
    }),
    [client.id, client.folderId, project.id, project.folderId],
  );

  const markCrumbs = useCrumbDropTargets();
  const below = belowProject(project, contents.path);
  // A crumb's folder opens with its path already known, as the browser's own crumbs do.
  const seedPath = (folderId: string) => {
    const end = contents.path.findIndex((entry) => entry.id === folderId);
    if (end >= 0) queryClient.setQueryData(fileQueryKeys.path(folderId), contents.path.slice(0, end + 1));
  };
  const { crumbs, drops: crumbDrops } = markCrumbs(
    projectCrumbs({ projectsLabel: t.projects, project, basePath, shownFolderId, below, seedPath }),
    [undefined, project.folderId, ...below.map((entry) => entry.id)],
  );
  useAppTopBar({
    start: (
      <div className="flex min-w-0 items-center gap-2">
        <PortalBreadcrumb crumbs={crumbs} alwaysShow />
        <ProjectActions project={project} texts={t} />
      </div>
    ),
  });

  return (
    <Tabs value={tab} onValueChange={setTab} className="flex flex-col gap-4">
      <div className="flex items-center justify-between gap-4">
        <TabsList>
          <TabsTrigger value="files">{t.files}</TabsTrigger>
          <TabsTrigger value="clientUploads">{t.clientUploads}</TabsTrigger>
        </TabsList>
        {filesShown && contents.state === 'ready' && canUpload && (
          <AddMenu
            folderId={shownFolderId}
            isAdmin={membership.role === 'admin'}
            canUpload={canUpload}
            isUploading={trigger.isUploading || trigger.isUploadingFolder}
            openUploadFileDialog={trigger.openUploadFileDialog}
            openUploadFolderDialog={trigger.openUploadFolderDialog}
          />
        )}
      </div>
      <TabsContent value="files">
        <FileBrowser
          basePath={basePath}
          canManage
          folderLocation={folderLocation}
          hideBreadcrumb
          initialFolderId={project.folderId}
          isAdmin={membership.role === 'admin'}
          membership={membership}
          uploadCapabilities={PROJECT_PAGE_UPLOADS}
          uploadTrigger={trigger}
          crumbDrops={crumbDrops}
        />
      </TabsContent>
      <TabsContent value="clientUploads">
        <AgencyProjectClientUploadsTab clientId={client.id} projectId={project.id} currentUserId={membership.userId} />
      </TabsContent>
      {trigger.uploadInputs}
      {trigger.screenOverlays}
    </Tabs>
  );
}

/** The folders of a path below the project's folder. */
function belowProject(project: Project, path: readonly FolderPathEntry[]): readonly FolderPathEntry[] {
  return path.slice(path.findIndex((entry) => entry.id === project.folderId) + 1);
}

/** Projects › the project › each folder between the project's folder and the shown one. */
function projectCrumbs({
  projectsLabel,
  project,
  basePath,
  shownFolderId,
  below,
  seedPath,
}: {
  projectsLabel: string;
  project: Project;
  basePath: string;
  shownFolderId: string;
  below: readonly FolderPathEntry[];
  seedPath: (folderId: string) => void;
}): Crumb[] {
  const inSubfolder = shownFolderId !== project.folderId;
  return [
    { label: projectsLabel, to: '/projects' },
    {
      label: project.name,
      icon: <FolderIcon aria-hidden="true" className="size-3.5 text-muted-foreground" />,
      to: inSubfolder ? basePath : undefined,
      onNavigate: () => seedPath(project.folderId),
    },
    ...(inSubfolder
      ? below.map((entry, index) => ({
          label: entry.name,
          to: index === below.length - 1 ? undefined : `${basePath}/${encodeURIComponent(entry.id)}`,
          onNavigate: () => seedPath(entry.id),
        }))
      : []),
  ];
}

function ProjectActions({ project, texts }: { project: Project; texts: typeof en }) {
  const [renaming, setRenaming] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const archived = project.archivedAt !== null;
  const archive = useServerAction('archiveProject', { failure: 'toast', success: texts.archived });
  const unarchive = useServerAction('unarchiveProject', { failure: 'toast', success: texts.unarchived });
  const toggle = () =>
    archived
      ? unarchive.run(() => apiClient.unarchiveProject(project.id), { clientId: project.clientId })
      : archive.run(() => apiClient.archiveProject(project.id), { clientId: project.clientId });
  return (
    <>
      <ActionsMenu>
        <DropdownMenuItem onSelect={() => setRenaming(true)}>{texts.renameProject}</DropdownMenuItem>
        <DropdownMenuItem disabled={archive.sending || unarchive.sending} onSelect={() => void toggle()}>
          {archived ? texts.unarchive : texts.archive}
        </DropdownMenuItem>
        <DropdownMenuSeparator />
        <DropdownMenuItem variant="destructive" onSelect={() => setDeleting(true)}>
          {texts.delete}
        </DropdownMenuItem>
      </ActionsMenu>
      <RenameProjectDialog project={project} open={renaming} onOpenChange={setRenaming} />
      <DeleteProjectDialog project={project} open={deleting} onOpenChange={setDeleting} />
    </>
  );
}

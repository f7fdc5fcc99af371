import { useQuery, useQueryClient } from '@tanstack/react-query';
import { UploadIcon } from 'lucide-react';
import { useCallback, useMemo, useState } from 'react';
import { Navigate, useLocation, useParams } from 'react-router';
import { portalQueries } from '../api/portal-queries';
import type { Membership } from '../api/records/membership';
import type { Project } from '../api/records/projects';
import { refreshQueries } from '../api/refresh-queries';
import { keysToRefresh } from '../api/refresh-rules';
import { isDesktop } from '../foundation/base/desktop-bridge';
import { useLocale } from '../foundation/base/locale-provider';
import { useT } from '../foundation/base/use-t';
import { useAppTopBar } from '../shared/app-top-bar';
import { PortalBreadcrumb } from '../shared/portal-breadcrumb';
import { usePortalMembership } from '../shared/portal-membership';
import { conflictOptionsEn, conflictOptionsNl } from '../shared/uploads/name-conflict-dialog';
import { uploadGateEn, uploadGateNl } from '../shared/uploads/upload-gate';
import type { UploadQueueItem } from '../shared/uploads/upload-item';
import { useUploadTrigger } from '../shared/uploads/use-upload-trigger';
import { Button } from '../ui/button';
import { Tabs, TabsContent, TabsList, TabsTrigger } from '../ui/tabs';
import { FileBrowser, type UploadCapabilities } from './file-browser/file-browser';
import { ProjectUploadsList } from './project-uploads-list';

const en = {
  projects: 'Projects',
  files: 'Files',
  uploads: 'Uploads',
  upload: 'Upload',
  noUploads: 'No uploads yet',
  noUploadsText: 'Files your team uploads will show up here.',
  ...uploadGateEn,
  ...conflictOptionsEn,
};
const nl = {
  projects: 'Projecten',
  files: 'Bestanden',
  uploads: 'Uploads',
  upload: 'Uploaden',
  noUploads: 'Nog geen uploads',
  noUploadsText: 'Bestanden die je team uploadt, verschijnen hier.',
  ...uploadGateNl,
  ...conflictOptionsNl,
};

const NEVER = () => false;
const NO_UPLOADS: UploadCapabilities = { addButton: false, addVersion: NEVER, dragDrop: false, pickerUpload: false };

/** A client's page of one of their projects: the files shared with them and their own uploads. */
export function ProjectRoute() {
  const membership = usePortalMembership();
  const { projectId = '' } = useParams();
  const { locale } = useLocale();
  const isClient = membership.role === 'client' && membership.clientId !== null;
  const projects = useQuery({ ...portalQueries(locale).clientProjects(membership.clientId ?? ''), enabled: isClient });

  if (!isClient) return <Navigate to="/files" replace />;
  if (!projects.data) return null;
  const project = projects.data.find((entry) => entry.id === projectId);
  if (!project) return <Navigate to="/projects" replace />;
  return <ClientProject key={project.id} membership={membership} project={project} />;
}

function ClientProject({ membership, project }: { membership: Membership; project: Project }) {
  const t = useT(en, nl);
  const location = useLocation();
  const [tab, setTab] = useState(() =>
    new URLSearchParams(location.search).get('tab') === 'myUploads' ? 'myUploads' : 'files',
  );
  return (
    <Tabs value={tab} onValueChange={setTab} className="flex flex-col gap-4">
      <TabsList>
        <TabsTrigger value="files">{t.files}</TabsTrigger>
        <TabsTrigger value="myUploads">{t.uploads}</TabsTrigger>
      </TabsList>
      <TabsContent value="files">
        <FileBrowser
          basePath={`/projects/${project.id}`}
          initialFolderId={project.folderId}
          membership={membership}
          topBar={{ rootLabel: t.projects, rootPath: '/projects' }}
          uploadCapabilities={NO_UPLOADS}
        />
      </TabsContent>
      <TabsContent value="myUploads">
        <MyProjectUploads membership={membership} project={project} />
      </TabsContent>
    </Tabs>
  );
}

function MyProjectUploads({ membership, project }: { membership: Membership; project: Project }) {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const queryClient = useQueryClient();
  const uploads = useQuery(portalQueries(locale).myClientUploads(project.id));
  const canUpload = membership.permissions.upload;

  const invalidateFolderContents = useCallback(
    (item: UploadQueueItem) =>
      refreshQueries(
        queryClient,
        keysToRefresh('uploadOnClientProjectPage', {
          projectId: project.id,
          projectFolderId: project.folderId,
          fileId: item.fileId,
        }),
      ),
    [queryClient, project.id, project.folderId],
  );
  const trigger = useUploadTrigger({
    destination: useMemo(() => ({ folderId: project.folderId }), [project.folderId]),
    canUpload,
    dragDrop: false,
    isAdmin: false,
    invalidateFolderContents,
    texts: t,
  });

  const uploadButton = useMemo(
    () =>
      canUpload ? (
        <Button size="sm" onClick={trigger.openUploadFileDialog}>
          <UploadIcon aria-hidden="true" />
          {t.upload}
        </Button>
      ) : null,
    [canUpload, trigger.openUploadFileDialog, t.upload],
  );
  const desktop = isDesktop();
  const start = useMemo(
    () => <PortalBreadcrumb crumbs={[{ label: t.projects, to: '/projects' }, { label: project.name }]} />,
    [t.projects, project.name],
  );
  useAppTopBar({ start, end: desktop ? undefined : (uploadButton ?? undefined) });

  return (
    <div className="flex flex-col gap-4">
      {desktop && uploadButton && <div className="flex justify-end">{uploadButton}</div>}
      <ProjectUploadsList
        uploads={uploads.data}
        returnTo={`/projects/${project.id}?tab=myUploads`}
        emptyTitle={t.noUploads}
        emptyText={t.noUploadsText}
      />
      {trigger.uploadInputs}
      {trigger.conflictDialogs}
    </div>
  );
}

import { useQuery } from '@tanstack/react-query';
import { useMemo, useState } from 'react';
import { Navigate, useLocation, useParams } from 'react-router';
import { portalQueries } from '@/api/portal-queries';
import type { Membership } from '@/api/records/membership';
import type { Project } from '@/api/records/projects';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { useAppTopBar } from '@/shared/app-top-bar';
import { useClientProjectUploadsTab } from '@/shared/client-uploads/project-uploads-tabs';
import { PortalBreadcrumb } from '@/shared/portal-breadcrumb';
import { usePortalMembership } from '@/shared/portal-membership';
import { Tabs, TabsContent, TabsList, TabsTrigger } from '@/ui/tabs';
import { FileBrowser, type UploadCapabilities } from './file-browser/file-browser';

const en = {
  projects: 'Projects',
  files: 'Files',
  uploads: 'Uploads',
};
const nl = {
  projects: 'Projecten',
  files: 'Bestanden',
  uploads: 'Uploads',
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
  const { body, topBarEnd } = useClientProjectUploadsTab({ project, membership });
  const start = useMemo(
    () => <PortalBreadcrumb crumbs={[{ label: t.projects, to: '/projects' }, { label: project.name }]} />,
    [t.projects, project.name],
  );
  useAppTopBar({ start, end: topBarEnd ?? undefined });
  return body;
}

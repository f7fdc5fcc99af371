import { useQuery } from '@tanstack/react-query';
import { useMemo } from 'react';
import { Navigate, useParams } from 'react-router';
import { portalQueries } from '@/api/portal-queries';
import type { Membership } from '@/api/records/membership';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { useAppTopBar } from '@/shared/app-top-bar';
import { PortalBreadcrumb } from '@/shared/portal-breadcrumb';
import { usePortalMembership } from '@/shared/portal-membership';
import { FileBrowser, type UploadCapabilities } from './file-browser/file-browser';

const en = { allFiles: 'All files', projects: 'Projects' };
const nl = { allFiles: 'Alle bestanden', projects: 'Projecten' };

const ALWAYS = () => true;

/**
 * All files: for admins the organisation's flat list; for everyone else their flat list at
 * `/files` and a folder view below it. A client opening a project's folder lands on the project.
 */
export function FilesRoute() {
  const membership = usePortalMembership();
  const { folderId } = useParams();
  if (folderId && membership.clientId) return <ClientFolder membership={membership} folderId={folderId} />;
  return <FilesView membership={membership} folderId={folderId ?? null} />;
}

/** A client's project folder is shown on the project's page; any other folder here. */
function ClientFolder({ membership, folderId }: { membership: Membership; folderId: string }) {
  const { locale } = useLocale();
  const projects = useQuery(portalQueries(locale).clientProjects(membership.clientId!));
  if (!projects.data) return null;
  const project = projects.data.find((entry) => entry.folderId === folderId);
  if (project) return <Navigate to={`/projects/${project.id}`} replace />;
  return <FilesView membership={membership} folderId={folderId} />;
}

function FilesView({ membership, folderId }: { membership: Membership; folderId: string | null }) {
  const t = useT(en, nl);
  const isAdmin = membership.role === 'admin';
  const flat = isAdmin || folderId === null;
  const uploadCapabilities: UploadCapabilities = useMemo(
    () => ({ addButton: true, addVersion: ALWAYS, dragDrop: true, pickerUpload: isAdmin }),
    [isAdmin],
  );
  return (
    <>
      {flat && <FlatListTopBar label={t.allFiles} />}
      <FileBrowser
        key={flat ? 'flat' : 'folder'}
        basePath="/files"
        flat={flat}
        canManage={isAdmin}
        isAdmin={isAdmin}
        membership={membership}
        topBar={flat ? undefined : { rootLabel: t.projects, rootPath: '/files' }}
        uploadCapabilities={uploadCapabilities}
      />
    </>
  );
}

function FlatListTopBar({ label }: { label: string }) {
  const start = useMemo(() => <PortalBreadcrumb crumbs={[{ label }]} />, [label]);
  useAppTopBar({ start });
  return null;
}

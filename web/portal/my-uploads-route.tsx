import { useQuery, useQueryClient } from '@tanstack/react-query';
import { UploadIcon } from 'lucide-react';
import { useCallback, useMemo } from 'react';
import { Navigate } from 'react-router';
import { portalQueries } from '@/api/portal-queries';
import type { Membership } from '@/api/records/membership';
import { refreshQueries } from '@/api/refresh-queries';
import { keysToRefresh } from '@/api/refresh-rules';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { useAppTopBar } from '@/shared/app-top-bar';
import { ClientUploadsTable } from '@/shared/client-uploads/client-uploads-table';
import { PortalBreadcrumb } from '@/shared/portal-breadcrumb';
import { usePortalMembership } from '@/shared/portal-membership';
import { uploadGateEn, uploadGateNl } from '@/shared/uploads/upload-gate';
import type { UploadQueueItem } from '@/shared/uploads/upload-item';
import { useUploadTrigger, type UploadDestination } from '@/shared/uploads/use-upload-trigger';
import { Button } from '@/ui/button';

const en = {
  title: 'Uploads',
  upload: 'Upload',
  emptyTitle: 'No uploads yet',
  emptyText: 'Files your team uploads will show up here.',
  ...uploadGateEn,
};
const nl = {
  title: 'Uploads',
  upload: 'Uploaden',
  emptyTitle: 'Nog geen uploads',
  emptyText: 'Bestanden die je team uploadt, verschijnen hier.',
  ...uploadGateNl,
};

/** A client user's own uploads across their projects, with the upload controls. */
export function MyUploadsRoute() {
  const membership = usePortalMembership();
  if (membership.role !== 'client') return <Navigate to="/files" replace />;
  return <MyUploadsPage membership={membership} />;
}

function MyUploadsPage({ membership }: { membership: Membership }) {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const queries = portalQueries(locale);
  const queryClient = useQueryClient();
  const clientId = membership.clientId;
  const uploads = useQuery(queries.myClientUploads());
  const projects = useQuery({ ...queries.clientProjects(clientId ?? ''), enabled: clientId !== null });

  const activeProjects = useMemo(() => (projects.data ?? []).filter((project) => !project.archivedAt), [projects.data]);
  const [onlyProject] = activeProjects;
  // One active project takes every upload into its top folder; otherwise the user picks one.
  const destination = useMemo<UploadDestination>(
    () =>
      activeProjects.length === 1 && onlyProject
        ? { folderId: onlyProject.folderId }
        : { picker: true, clientId: clientId ?? undefined },
    [activeProjects.length, onlyProject, clientId],
  );
  const canUpload = membership.permissions.upload && clientId !== null && projects.isSuccess;

  const invalidateFolderContents = useCallback(
    (item: UploadQueueItem) => {
      const project = (projects.data ?? []).find((candidate) => candidate.folderId === item.folderId);
      return refreshQueries(
        queryClient,
        keysToRefresh('uploadOnMyUploads', {
          fileId: item.fileId,
          projectTopFolder: project ? { projectId: project.id, folderId: project.folderId } : undefined,
        }),
      );
    },
    [queryClient, projects.data],
  );
  const uploadControls = useUploadTrigger({
    destination,
    canUpload,
    dragDrop: true,
    isAdmin: false,
    invalidateFolderContents,
    texts: t,
  });

  const desktop = isDesktop();
  const uploadButton = useMemo(
    () =>
      canUpload ? (
        <Button size="sm" onClick={uploadControls.openUploadFileDialog}>
          <UploadIcon aria-hidden="true" />
          {t.upload}
        </Button>
      ) : null,
    [canUpload, uploadControls.openUploadFileDialog, t.upload],
  );
  const breadcrumb = useMemo(() => <PortalBreadcrumb crumbs={[{ label: t.title }]} alwaysShow />, [t.title]);
  useAppTopBar({ start: breadcrumb, end: desktop ? undefined : uploadButton });

  return (
    <div className="flex flex-col gap-4 p-6">
      {desktop && uploadButton && <div className="flex justify-end">{uploadButton}</div>}
      <ClientUploadsTable
        entries={uploads.data}
        loading={uploads.isPending}
        emptyTitle={t.emptyTitle}
        emptyDescription={t.emptyText}
        returnTo="/files/mine"
        variant="client"
        currentUserId={membership.userId}
      />
      {canUpload && uploadControls.uploadInputs}
      {uploadControls.screenOverlays}
    </div>
  );
}

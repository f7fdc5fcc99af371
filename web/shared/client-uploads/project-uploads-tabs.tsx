import { useQuery, useQueryClient } from '@tanstack/react-query';
import { UploadIcon } from 'lucide-react';
import { useCallback, useMemo, type ReactNode } from 'react';
import { portalQueries } from '@/api/portal-queries';
import type { Membership } from '@/api/records/membership';
import type { Project } from '@/api/records/projects';
import { refreshQueries } from '@/api/refresh-queries';
import { keysToRefresh } from '@/api/refresh-rules';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { uploadGateEn, uploadGateNl } from '@/shared/uploads/upload-gate';
import type { UploadQueueItem } from '@/shared/uploads/upload-item';
import { useUploadTrigger } from '@/shared/uploads/use-upload-trigger';
import { Button } from '@/ui/button';
import { ClientUploadsTable } from './client-uploads-table';

const en = {
  upload: 'Upload',
  myEmptyTitle: 'No uploads yet',
  myEmptyText: 'Files your team uploads will show up here.',
  agencyEmptyTitle: 'Nothing uploaded yet',
  agencyEmptyText: "Nothing here is gated — a Client's own upload is visible the moment it lands.",
  ...uploadGateEn,
};
const nl = {
  upload: 'Uploaden',
  myEmptyTitle: 'Nog geen uploads',
  myEmptyText: 'Bestanden die je team uploadt, verschijnen hier.',
  agencyEmptyTitle: 'Nog niets geüpload',
  agencyEmptyText: 'Hier is niets afgeschermd — een upload van een klant is meteen zichtbaar.',
  ...uploadGateNl,
};

/**
 * The "Uploads" tab of a client's project page: their own uploads in the project, renaming on,
 * uploads into the project's top folder. The desktop shows the upload button in the tab; in a
 * browser the page puts the returned `topBarEnd` at the end of its top bar.
 */
export function useClientProjectUploadsTab({ project, membership }: { project: Project; membership: Membership }): {
  body: ReactNode;
  topBarEnd: ReactNode;
} {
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
          fileId: item.fileId,
          projectId: project.id,
          projectFolderId: project.folderId,
        }),
      ),
    [queryClient, project.id, project.folderId],
  );
  const controls = useUploadTrigger({
    destination: useMemo(() => ({ folderId: project.folderId }), [project.folderId]),
    canUpload,
    // The tab takes files through its button only; the window drop zone belongs to the Uploads page.
    dragDrop: false,
    isAdmin: false,
    invalidateFolderContents,
    texts: t,
  });
  const uploadButton = canUpload ? (
    <Button size="sm" onClick={controls.openUploadFileDialog}>
      <UploadIcon aria-hidden="true" />
      {t.upload}
    </Button>
  ) : null;
  const desktop = isDesktop();
  const returnTo = `/projects/${encodeURIComponent(project.id)}?tab=myUploads`;

  const body = (
    <div className="flex flex-col gap-4">
      {desktop && uploadButton && <div className="flex justify-end">{uploadButton}</div>}
      <ClientUploadsTable
        entries={uploads.data}
        loading={uploads.isPending}
        emptyTitle={t.myEmptyTitle}
        emptyDescription={t.myEmptyText}
        returnTo={returnTo}
        variant="client"
        showLocation={false}
        allowRename
        currentUserId={membership.userId}
        projectId={project.id}
      />
      {canUpload && controls.uploadInputs}
      {controls.screenOverlays}
    </div>
  );
  return { body, topBarEnd: desktop ? null : uploadButton };
}

/** The "Client uploads" tab of the agency's project page. */
export function AgencyProjectClientUploadsTab({
  clientId,
  projectId,
  currentUserId,
}: {
  clientId: string;
  projectId: string;
  currentUserId: string;
}) {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const uploads = useQuery(portalQueries(locale).projectClientUploads(clientId, projectId));
  return (
    <ClientUploadsTable
      entries={uploads.data}
      loading={uploads.isPending}
      emptyTitle={t.agencyEmptyTitle}
      emptyDescription={t.agencyEmptyText}
      returnTo={`/clients/${encodeURIComponent(clientId)}/projects/${encodeURIComponent(projectId)}?tab=clientUploads`}
      variant="admin"
      showLocation={false}
      currentUserId={currentUserId}
    />
  );
}

import { useQuery, useQueryClient } from '@tanstack/react-query';
import { UploadIcon } from 'lucide-react';
import { useCallback, useMemo } from 'react';
import { portalQueries } from '../api/portal-queries';
import { refreshQueries } from '../api/refresh-queries';
import { keysToRefresh, type FileListScope } from '../api/refresh-rules';
import { isDesktop } from '../foundation/base/desktop-bridge';
import { useLocale } from '../foundation/base/locale-provider';
import { useT } from '../foundation/base/use-t';
import { useAppTopBar } from '../shared/app-top-bar';
import { EmptyState } from '../shared/empty-state';
import { PortalBreadcrumb } from '../shared/portal-breadcrumb';
import { usePortalMembership } from '../shared/portal-membership';
import { formatUploadSize } from '../shared/uploads/format-upload-size';
import { conflictOptionsEn, conflictOptionsNl } from '../shared/uploads/name-conflict-dialog';
import { uploadGateEn, uploadGateNl } from '../shared/uploads/upload-gate';
import type { UploadQueueItem } from '../shared/uploads/upload-item';
import { useUploadTrigger } from '../shared/uploads/use-upload-trigger';
import { Button } from '../ui/button';
import { Skeleton } from '../ui/skeleton';

const en = {
  title: 'All files',
  name: 'Name',
  size: 'Size',
  owner: 'Uploaded by',
  upload: 'Upload',
  emptyTitle: 'No files yet',
  emptyText: 'Files uploaded to your projects appear here.',
  ...uploadGateEn,
  ...conflictOptionsEn,
};
const nl = {
  title: 'Alle bestanden',
  name: 'Naam',
  size: 'Grootte',
  owner: 'Geüpload door',
  upload: 'Uploaden',
  emptyTitle: 'Nog geen bestanden',
  emptyText: 'Bestanden die in je projecten worden geüpload, verschijnen hier.',
  ...uploadGateNl,
  ...conflictOptionsNl,
};

/**
 * The organisation's files as one flat list: everything for admins, who upload into a project
 * chosen in the destination picker; their own files for everyone else.
 */
export function FilesRoute() {
  const membership = usePortalMembership();
  const t = useT(en, nl);
  const { locale } = useLocale();
  const queryClient = useQueryClient();
  const isAdmin = membership.role === 'admin';
  const scope: FileListScope = isAdmin ? 'all' : 'mine';
  const files = useQuery(portalQueries(locale).flat(scope));

  const invalidateFolderContents = useCallback(
    (item: UploadQueueItem) =>
      refreshQueries(
        queryClient,
        keysToRefresh('uploadInBrowser', { scope, folderId: item.folderId ?? null, fileId: item.fileId }),
      ),
    [queryClient, scope],
  );
  const uploads = useUploadTrigger({
    destination: useMemo(() => ({ picker: true }) as const, []),
    canUpload: isAdmin,
    dragDrop: true,
    isAdmin: true,
    invalidateFolderContents,
    texts: t,
  });

  const uploadButton = useMemo(
    () =>
      isAdmin ? (
        <Button size="sm" onClick={uploads.openUploadFileDialog}>
          <UploadIcon aria-hidden="true" />
          {t.upload}
        </Button>
      ) : null,
    [isAdmin, uploads.openUploadFileDialog, t.upload],
  );
  const desktop = isDesktop();
  const breadcrumb = useMemo(() => <PortalBreadcrumb crumbs={[{ label: t.title }]} />, [t.title]);
  useAppTopBar({ start: breadcrumb, end: desktop ? undefined : uploadButton });

  let body;
  if (files.isPending) body = <Skeleton className="h-40 w-full" />;
  else if (!files.data || files.data.length === 0) body = <EmptyState title={t.emptyTitle} text={t.emptyText} />;
  else
    body = (
      <table className="w-full text-left text-sm">
        <thead className="border-b text-xs text-muted-foreground uppercase">
          <tr>
            <th className="py-2 pr-4 font-medium">{t.name}</th>
            <th className="py-2 pr-4 font-medium">{t.size}</th>
            <th className="py-2 font-medium">{t.owner}</th>
          </tr>
        </thead>
        <tbody>
          {files.data.map((file) => (
            <tr key={file.id} className="border-b last:border-0">
              <td className="py-2 pr-4">{file.name}</td>
              <td className="py-2 pr-4 tabular-nums">{formatUploadSize(file.sizeBytes)}</td>
              <td className="py-2 text-muted-foreground">{file.ownerName}</td>
            </tr>
          ))}
        </tbody>
      </table>
    );

  return (
    <div className="flex flex-col gap-4 p-6">
      {desktop && uploadButton && <div className="flex justify-end">{uploadButton}</div>}
      {body}
      {isAdmin && uploads.uploadInputs}
      {uploads.conflictDialogs}
    </div>
  );
}

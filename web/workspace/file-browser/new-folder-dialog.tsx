import { apiClient } from '@/api/api-client';
import { NameFormDialog } from '@/shared/name-form-dialog';
import { useServerAction } from '@/shared/use-server-action';
import { useBrowserTexts } from './browser-texts';

/** "New folder": creates a folder with the name as typed inside the shown folder. */
export function NewFolderDialog({
  parentFolderId,
  open,
  onOpenChange,
}: {
  parentFolderId: string | null;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const t = useBrowserTexts();
  const create = useServerAction('createFolder', { failure: 'inline' });
  return (
    <NameFormDialog
      open={open}
      onOpenChange={onOpenChange}
      title={t.newFolder}
      placeholder={t.folderName}
      fieldLabel={t.folderName}
      initialName=""
      submitLabel={t.createFolder}
      sendingLabel={t.creating}
      sending={create.sending}
      onSubmit={(name) => create.run(() => apiClient.createFolder({ name, parentFolderId }), { parentFolderId })}
    />
  );
}

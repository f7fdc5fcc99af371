import { FolderPlusIcon, FolderUpIcon, PlusIcon, UploadIcon } from 'lucide-react';
import { useState } from 'react';
import { Button } from '@/ui/button';
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from '@/ui/dropdown-menu';
import { useBrowserTexts } from './browser-texts';
import { NewFolderDialog } from './new-folder-dialog';

export interface AddMenuProps {
  /** The folder new folders go into; null for the top level. */
  folderId: string | null;
  /** Shows "New folder". */
  isAdmin: boolean;
  /** Shows "Upload file" and "Upload folder". */
  canUpload: boolean;
  /** Upload entries are disabled while the queue is sending. */
  isUploading: boolean;
  openUploadFileDialog: () => void;
  openUploadFolderDialog: () => void;
}

/** The "Add" menu of a folder view with its create-folder dialog. */
export function AddMenu({
  folderId,
  isAdmin,
  canUpload,
  isUploading,
  openUploadFileDialog,
  openUploadFolderDialog,
}: AddMenuProps) {
  const t = useBrowserTexts();
  const [creating, setCreating] = useState(false);
  if (!isAdmin && !canUpload) return null;
  return (
    <>
      <DropdownMenu modal={false}>
        <DropdownMenuTrigger asChild>
          <Button size="sm">
            <PlusIcon aria-hidden="true" />
            {t.add}
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end">
          {isAdmin && (
            <DropdownMenuItem onSelect={() => setCreating(true)}>
              <FolderPlusIcon aria-hidden="true" />
              {t.newFolder}
            </DropdownMenuItem>
          )}
          {canUpload && (
            <DropdownMenuItem disabled={isUploading} onSelect={openUploadFileDialog}>
              <UploadIcon aria-hidden="true" />
              {t.uploadFile}
            </DropdownMenuItem>
          )}
          {canUpload && (
            <DropdownMenuItem disabled={isUploading} onSelect={openUploadFolderDialog}>
              <FolderUpIcon aria-hidden="true" />
              {t.uploadFolder}
            </DropdownMenuItem>
          )}
        </DropdownMenuContent>
      </DropdownMenu>
      <NewFolderDialog parentFolderId={folderId} open={creating} onOpenChange={setCreating} />
    </>
  );
}

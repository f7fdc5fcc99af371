import {
  FileArchiveIcon,
  FileIcon,
  FileTextIcon,
  FilmIcon,
  FolderIcon,
  ImageIcon,
  MusicIcon,
  type LucideIcon,
} from 'lucide-react';
import type { PortalFile } from '@/api/records/files';
import { fileCategoryOf, type FileCategory } from '@/shared/uploads/file-types';

const CATEGORY_ICONS: Record<FileCategory, LucideIcon> = {
  archive: FileArchiveIcon,
  audio: MusicIcon,
  design: ImageIcon,
  document: FileTextIcon,
  image: ImageIcon,
  video: FilmIcon,
};

const iconClass = 'size-4 shrink-0 text-muted-foreground';

export function FileRowIcon({ file }: { file: Pick<PortalFile, 'name' | 'mimeType'> }) {
  const category = fileCategoryOf(file.name, file.mimeType);
  const Icon = category ? CATEGORY_ICONS[category] : FileIcon;
  return <Icon aria-hidden="true" className={iconClass} />;
}

export function FolderRowIcon() {
  return <FolderIcon aria-hidden="true" className={iconClass} />;
}

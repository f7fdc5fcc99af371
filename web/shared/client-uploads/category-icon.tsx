import {
  FileArchiveIcon,
  FileAudioIcon,
  FileIcon,
  FileImageIcon,
  FileTextIcon,
  FileVideoIcon,
  type LucideIcon,
} from 'lucide-react';
import { cn } from '@/ui/cn';

const ICONS: Record<string, LucideIcon> = {
  document: FileTextIcon,
  image: FileImageIcon,
  design: FileImageIcon,
  audio: FileAudioIcon,
  video: FileVideoIcon,
  archive: FileArchiveIcon,
};

/** A file category's icon; a plain file for any other kind. */
export function CategoryIcon({ kind, className }: { kind: string; className?: string }) {
  const Icon = ICONS[kind] ?? FileIcon;
  return <Icon aria-hidden="true" className={cn('size-4 shrink-0 text-muted-foreground', className)} />;
}

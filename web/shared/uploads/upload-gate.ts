import { toast } from 'sonner';
import { formatMessage } from '@/foundation/base/format-message';
import { fileCategoryOf, MAX_UPLOAD_BYTES } from './file-types';

/** The gate's notices; {fileName} is the refused file's name. */
export interface UploadGateTexts {
  unsupportedFileType: string;
  fileTooLarge: string;
}

/** The one wording every uploading screen puts in its dictionaries. */
export const uploadGateEn = {
  unsupportedFileType: '{fileName}: unsupported file type',
  fileTooLarge: '{fileName}: exceeds the 500 MB limit',
} satisfies UploadGateTexts;
export const uploadGateNl = {
  unsupportedFileType: '{fileName}: niet-ondersteund bestandstype',
  fileTooLarge: '{fileName}: groter dan de limiet van 500 MB',
} satisfies UploadGateTexts;

/** Why a file may not be uploaded, the type before the size; null when it may. */
export function uploadRefusal(file: Pick<File, 'name' | 'type' | 'size'>): keyof UploadGateTexts | null {
  if (fileCategoryOf(file.name, file.type) === null) return 'unsupportedFileType';
  if (file.size > MAX_UPLOAD_BYTES) return 'fileTooLarge';
  return null;
}

/** The files that may be uploaded, in their order; each refused file gets its own error notice. */
export function filterUploadable<F extends Pick<File, 'name' | 'type' | 'size'>>(
  files: Iterable<F>,
  texts: UploadGateTexts,
): F[] {
  const kept: F[] = [];
  for (const file of files) {
    const refusal = uploadRefusal(file);
    if (refusal) toast.error(formatMessage(texts[refusal], { fileName: file.name }));
    else kept.push(file);
  }
  return kept;
}

/** The kinds of file the portal stores, in the order of the file-type table. */
export type FileCategory = 'document' | 'image' | 'audio' | 'video' | 'archive' | 'design';

export interface FileTypeRow {
  category: FileCategory;
  extensions: readonly string[];
  /** Lower case; the empty string stands for a file whose system reports no type. */
  mimeTypes: readonly string[];
}

/** Which extensions with which reported MIME types make each category; both must match one row. */
export const FILE_TYPE_TABLE: readonly FileTypeRow[] = [
  {
    category: 'document',
    extensions: ['pdf', 'doc', 'docx', 'xls', 'xlsx', 'ppt', 'pptx', 'txt', 'csv', 'rtf', 'odt', 'md'],
    mimeTypes: [
      'application/pdf',
      'application/msword',
      'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
      'application/vnd.ms-excel',
      'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
      'application/vnd.ms-powerpoint',
      'application/vnd.openxmlformats-officedocument.presentationml.presentation',
      'text/plain',
      'text/csv',
      'application/rtf',
      'application/vnd.oasis.opendocument.text',
      'text/markdown',
    ],
  },
  {
    category: 'image',
    extensions: ['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg'],
    mimeTypes: ['image/png', 'image/jpeg', 'image/gif', 'image/webp', 'image/svg+xml'],
  },
  {
    category: 'audio',
    extensions: ['mp3', 'wav', 'm4a', 'ogg'],
    mimeTypes: ['audio/mpeg', 'audio/wav', 'audio/x-wav', 'audio/mp4', 'audio/ogg'],
  },
  {
    category: 'video',
    extensions: ['mp4', 'mov', 'webm', 'avi'],
    mimeTypes: ['video/mp4', 'video/quicktime', 'video/webm', 'video/x-msvideo'],
  },
  {
    category: 'archive',
    extensions: ['zip'],
    mimeTypes: ['application/zip', 'application/x-zip-compressed'],
  },
  {
    category: 'design',
    extensions: ['psd', 'ai', 'indd'],
    mimeTypes: [
      'image/vnd.adobe.photoshop',
      'application/postscript',
      'application/x-indesign',
      'application/octet-stream',
      '',
    ],
  },
];

/** 500 MB: a file of exactly this size may be uploaded, one byte more may not. */
export const MAX_UPLOAD_BYTES = 500 * 1_048_576;

/** What file dialogs offer: every extension of the table, in table order. A hint only. */
export const UPLOAD_ACCEPT = FILE_TYPE_TABLE.flatMap((row) => row.extensions.map((extension) => `.${extension}`)).join(
  ',',
);

const TRAILING_EXTENSION = /\.([A-Za-z0-9]+)$/;

/** The file's category, or null when its extension and reported type match no one row. */
export function fileCategoryOf(fileName: string, mimeType: string): FileCategory | null {
  const extension = TRAILING_EXTENSION.exec(fileName)?.[1]?.toLowerCase();
  if (!extension) return null;
  const type = mimeType.toLowerCase();
  const row = FILE_TYPE_TABLE.find((entry) => entry.extensions.includes(extension) && entry.mimeTypes.includes(type));
  return row?.category ?? null;
}

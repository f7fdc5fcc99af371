import { ArrowDownIcon, ArrowUpIcon, DownloadIcon, MoreHorizontalIcon, PencilIcon } from 'lucide-react';
import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import { apiClient } from '@/api/api-client';
import type { ClientUpload } from '@/api/records/client-uploads';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { downloadVersion } from '@/shared/download-version';
import { EmptyState } from '@/shared/empty-state';
import { formatRelativeDateTime, RELATIVE_DATE_TIME_TEXTS } from '@/shared/format-relative-date-time';
import { InlineRename } from '@/shared/inline-rename';
import { usePortalMembership } from '@/shared/portal-membership';
import { formatUploadSize } from '@/shared/uploads/format-upload-size';
import { useServerAction } from '@/shared/use-server-action';
import { Button } from '@/ui/button';
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from '@/ui/dropdown-menu';
import { Skeleton } from '@/ui/skeleton';
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@/ui/table';
import { CategoryIcon } from './category-icon';
import {
  DEFAULT_UPLOAD_SORT,
  locationCell,
  nextUploadSort,
  sortUploads,
  type UploadSort,
  type UploadSortColumn,
} from './client-upload-rules';
import { DeleteUploadDialog } from './delete-upload-dialog';

const en = {
  name: 'Name',
  from: 'From',
  location: 'Location',
  size: 'Size',
  uploaded: 'Uploaded',
  download: 'Download',
  actions: 'Actions',
  openFileActions: 'Open file actions',
  delete: 'Delete',
  rename: 'Rename',
  none: '—',
};
const nl = {
  name: 'Naam',
  from: 'Van',
  location: 'Locatie',
  size: 'Grootte',
  uploaded: 'Geüpload',
  download: 'Downloaden',
  actions: 'Acties',
  openFileActions: 'Bestandsacties openen',
  delete: 'Verwijderen',
  rename: 'Hernoemen',
  none: '—',
};

type Texts = typeof en;

export interface ClientUploadsTableProps {
  /** None while loading. */
  entries: readonly ClientUpload[] | undefined;
  loading: boolean;
  emptyTitle: string;
  emptyDescription?: string;
  /** Where the file page leads back to. */
  returnTo: string;
  /** `admin`: the agency's view with a download button; `client`: a client's view with a menu. */
  variant: 'admin' | 'client';
  showLocation?: boolean;
  /** Lets users rename the uploads they made themselves. */
  allowRename?: boolean;
  currentUserId: string;
  /** The project whose own uploads are listed, so that a delete refreshes that list. */
  projectId?: string;
  onDeleted?: () => void;
  onRenamed?: () => void;
}

/** A list of client uploads with sorting by name or time and the actions of its variant. */
export function ClientUploadsTable(props: ClientUploadsTableProps) {
  const { entries, loading, variant, showLocation = true } = props;
  const t = useT(en, nl);
  const { locale } = useLocale();
  const [sort, setSort] = useState<UploadSort>(DEFAULT_UPLOAD_SORT);
  const [renamingId, setRenamingId] = useState<string | null>(null);
  const [deleting, setDeleting] = useState<ClientUpload | null>(null);
  const sorted = useMemo(() => sortUploads(entries ?? [], sort, new Intl.Collator(locale)), [entries, sort, locale]);

  if (!loading && sorted.length === 0) {
    return <EmptyState title={props.emptyTitle} text={props.emptyDescription ?? ''} />;
  }

  const sortHeader = (column: UploadSortColumn, label: string) => {
    const active = sort.column === column;
    const Arrow = sort.direction === 'asc' ? ArrowUpIcon : ArrowDownIcon;
    return (
      <TableHead aria-sort={active ? (sort.direction === 'asc' ? 'ascending' : 'descending') : 'none'}>
        <button
          type="button"
          className="inline-flex cursor-pointer items-center gap-1 uppercase hover:text-foreground"
          onClick={() => setSort((current) => nextUploadSort(current, column))}
        >
          {label}
          {active && <Arrow aria-hidden="true" className="size-3" />}
        </button>
      </TableHead>
    );
  };

  return (
    <>
      <Table className="text-sm" data-testid="client-uploads-table">
        <TableHeader>
          <TableRow>
            {sortHeader('name', t.name)}
            <TableHead>{t.from}</TableHead>
            {showLocation && <TableHead>{t.location}</TableHead>}
            <TableHead>{t.size}</TableHead>
            {sortHeader('uploadedAt', t.uploaded)}
            <TableHead className="w-12">
              <span className="sr-only">{variant === 'admin' ? t.download : t.actions}</span>
            </TableHead>
          </TableRow>
        </TableHeader>
        <TableBody>
          {loading && sorted.length === 0
            ? [0, 1, 2].map((index) => (
                <TableRow key={index}>
                  <TableCell colSpan={showLocation ? 6 : 5}>
                    <Skeleton className="h-5 w-full" />
                  </TableCell>
                </TableRow>
              ))
            : sorted.map((entry) => (
                <UploadRow
                  key={entry.id}
                  entry={entry}
                  texts={t}
                  table={props}
                  showLocation={showLocation}
                  renaming={renamingId === entry.id}
                  onRename={setRenamingId}
                  onDelete={setDeleting}
                />
              ))}
        </TableBody>
      </Table>
      <DeleteUploadDialog
        upload={deleting}
        onClose={() => setDeleting(null)}
        projectId={props.projectId}
        onDeleted={props.onDeleted}
      />
    </>
  );
}

interface UploadRowProps {
  entry: ClientUpload;
  texts: Texts;
  table: ClientUploadsTableProps;
  showLocation: boolean;
  renaming: boolean;
  onRename: (id: string | null) => void;
  onDelete: (entry: ClientUpload) => void;
}

function UploadRow({ entry, texts: t, table, showLocation, renaming, onRename, onDelete }: UploadRowProps) {
  const { locale } = useLocale();
  const own = entry.createdBy === table.currentUserId;
  const rename = useServerAction('renameClientUpload', { failure: 'inline' });
  const fileLink = `/files/file/${encodeURIComponent(entry.id)}?${new URLSearchParams({ returnTo: table.returnTo })}`;

  return (
    <TableRow data-testid="client-upload-row">
      <TableCell className="max-w-72">
        {renaming ? (
          <InlineRename
            name={entry.name}
            label={t.name}
            isFile
            onClose={() => onRename(null)}
            onSave={async (name) => {
              const outcome = await rename.run(() => apiClient.renameFile(entry.id, name));
              if (outcome?.ok) table.onRenamed?.();
              return outcome;
            }}
          />
        ) : (
          <div className="flex items-center gap-2">
            <CategoryIcon kind={entry.kind} />
            <Link to={fileLink} className="truncate font-medium hover:underline">
              {entry.name}
            </Link>
            {table.allowRename && own && (
              <Button
                variant="ghost"
                size="icon"
                className="size-7"
                aria-label={t.rename}
                onClick={() => onRename(entry.id)}
              >
                <PencilIcon aria-hidden="true" className="size-3.5" />
              </Button>
            )}
          </div>
        )}
      </TableCell>
      <TableCell className="text-muted-foreground">{entry.uploadedByName || t.none}</TableCell>
      {showLocation && (
        <TableCell>
          <LocationText entry={entry} variant={table.variant} none={t.none} />
        </TableCell>
      )}
      <TableCell className="tabular-nums">
        {entry.sizeBytes === null ? t.none : formatUploadSize(entry.sizeBytes)}
      </TableCell>
      <TableCell className="whitespace-nowrap text-muted-foreground">
        {entry.uploadedAt ? formatRelativeDateTime(entry.uploadedAt, RELATIVE_DATE_TIME_TEXTS[locale]) : t.none}
      </TableCell>
      <TableCell>
        {table.variant === 'admin' ? (
          entry.currentVersionId && (
            <Button
              variant="ghost"
              size="icon"
              aria-label={t.download}
              onClick={() => void download(entry.currentVersionId, locale)}
            >
              <DownloadIcon aria-hidden="true" />
            </Button>
          )
        ) : (
          <ClientRowMenu entry={entry} texts={t} own={own} onDelete={() => onDelete(entry)} />
        )}
      </TableCell>
    </TableRow>
  );
}

function LocationText({ entry, variant, none }: { entry: ClientUpload; variant: 'admin' | 'client'; none: string }) {
  const cell = locationCell(entry.location, variant);
  if (cell.kind === 'none') return <span className="text-muted-foreground">{none}</span>;
  if (cell.kind === 'text') return <span>{cell.text}</span>;
  return (
    <Link to={cell.to} className="hover:underline">
      {cell.text}
    </Link>
  );
}

function ClientRowMenu({
  entry,
  texts: t,
  own,
  onDelete,
}: {
  entry: ClientUpload;
  texts: Texts;
  own: boolean;
  onDelete: () => void;
}) {
  const membership = usePortalMembership();
  const { locale } = useLocale();
  const mayDownload =
    (membership.role === 'admin' || membership.permissions.download) && entry.currentVersionId !== null;
  if (!mayDownload && !own) return null;
  return (
    <DropdownMenu modal={false}>
      <DropdownMenuTrigger asChild>
        <Button variant="ghost" size="icon" aria-label={t.openFileActions}>
          <MoreHorizontalIcon aria-hidden="true" />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        {mayDownload && (
          <DropdownMenuItem onSelect={() => void download(entry.currentVersionId, locale)}>
            {t.download}
          </DropdownMenuItem>
        )}
        {own && (
          <DropdownMenuItem variant="destructive" onSelect={onDelete}>
            {t.delete}
          </DropdownMenuItem>
        )}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

/** Opens a version's download address in a new window; a failure shows as an error notice. */
async function download(versionId: string | null, locale: 'en' | 'nl') {
  if (versionId) await downloadVersion(versionId, locale);
}

import { useQuery } from '@tanstack/react-query';
import { useMemo, useState } from 'react';
import { Navigate } from 'react-router';
import { portalQueries } from '@/api/portal-queries';
import type { FileCategory } from '@/api/records/client-uploads';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { useAppTopBar } from '@/shared/app-top-bar';
import { CategoryIcon } from '@/shared/client-uploads/category-icon';
import {
  buildUploadFilters,
  filterUploads,
  filtersInUse,
  toggleUploadFilter,
  type UploadFilterChoice,
  type UploadFilterKey,
} from '@/shared/client-uploads/client-upload-rules';
import { ClientUploadsTable } from '@/shared/client-uploads/client-uploads-table';
import { FilterToolbar } from '@/shared/filter-toolbar';
import { PortalBreadcrumb } from '@/shared/portal-breadcrumb';
import { usePortalMembership } from '@/shared/portal-membership';

const en = {
  title: 'Received',
  project: 'Project',
  type: 'Type',
  uploader: 'Uploaded by',
  document: 'Document',
  image: 'Image',
  audio: 'Audio',
  video: 'Video',
  archive: 'Archive',
  design: 'Design',
  noMatchTitle: 'No uploads match the selected filters.',
  emptyTitle: 'Nothing received yet',
  emptyText: 'Uploads from clients will land here.',
};
const nl = {
  title: 'Ontvangen',
  project: 'Project',
  type: 'Type',
  uploader: 'Geüpload door',
  document: 'Document',
  image: 'Afbeelding',
  audio: 'Audio',
  video: 'Video',
  archive: 'Archief',
  design: 'Ontwerp',
  noMatchTitle: 'Geen uploads voldoen aan de geselecteerde filters.',
  emptyTitle: 'Nog niets ontvangen',
  emptyText: 'Uploads van klanten komen hier terecht.',
};

/** Every client upload of the organisation, for its administrators, with filters. */
export function ReceivedRoute() {
  const membership = usePortalMembership();
  if (membership.role !== 'admin') return <Navigate to="/files" replace />;
  return <ReceivedPage userId={membership.userId} />;
}

function ReceivedPage({ userId }: { userId: string }) {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const uploads = useQuery(portalQueries(locale).clientUploads());
  const [choice, setChoice] = useState<UploadFilterChoice>({});

  const breadcrumb = useMemo(() => <PortalBreadcrumb crumbs={[{ label: t.title }]} />, [t.title]);
  useAppTopBar({ start: breadcrumb });

  const entries = useMemo(() => uploads.data ?? [], [uploads.data]);
  const filters = useMemo(
    () =>
      buildUploadFilters(entries, (kind: FileCategory) => t[kind] ?? kind, new Intl.Collator(locale)).map((filter) => ({
        key: filter.key,
        label: t[filter.key],
        options: filter.options.map((option) => ({
          ...option,
          icon: filter.key === 'type' ? <CategoryIcon kind={option.value} /> : undefined,
        })),
      })),
    [entries, t, locale],
  );
  const shown = useMemo(() => filterUploads(entries, choice), [entries, choice]);
  const filtering = filtersInUse(choice);

  return (
    <div className="flex flex-col gap-4 p-6">
      <FilterToolbar
        filters={filters}
        selected={choice}
        onToggle={(key, value) => setChoice((current) => toggleUploadFilter(current, key as UploadFilterKey, value))}
        onClearAll={() => setChoice({})}
      />
      <ClientUploadsTable
        entries={uploads.isPending ? undefined : shown}
        loading={uploads.isPending}
        emptyTitle={filtering ? t.noMatchTitle : t.emptyTitle}
        emptyDescription={filtering ? undefined : t.emptyText}
        returnTo="/received"
        variant="admin"
        currentUserId={userId}
      />
    </div>
  );
}

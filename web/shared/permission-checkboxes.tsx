import type { MemberPermissions } from '@/api/records/membership';
import { useT } from '@/foundation/base/use-t';

const en = { comment: 'Comment on files', download: 'Download files', upload: 'Upload files' };
const nl = { comment: 'Reageren op bestanden', download: 'Bestanden downloaden', upload: 'Bestanden uploaden' };

export const PERMISSION_KEYS = ['comment', 'download', 'upload'] as const;

/** The three single permissions of a client's user as check boxes. */
export function PermissionCheckboxes({
  value,
  onChange,
}: {
  value: MemberPermissions;
  onChange: (next: MemberPermissions) => void;
}) {
  const t = useT(en, nl);
  return (
    <div className="grid gap-2">
      {PERMISSION_KEYS.map((key) => (
        <label key={key} className="flex items-center gap-2 text-sm">
          <input
            type="checkbox"
            className="size-4 accent-primary"
            checked={value[key]}
            onChange={(event) => onChange({ ...value, [key]: event.target.checked })}
          />
          {t[key]}
        </label>
      ))}
    </div>
  );
}

/** "View files, Comment on files, …" for a member row. */
export function usePermissionSummary() {
  const t = useT({ view: 'View files', ...en }, { view: 'Bestanden bekijken', ...nl });
  return (permissions: MemberPermissions) =>
    [t.view, ...PERMISSION_KEYS.filter((key) => permissions[key]).map((key) => t[key])].join(', ');
}

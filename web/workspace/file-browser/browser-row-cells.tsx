import { PencilIcon } from 'lucide-react';
import type { MouseEvent, ReactNode } from 'react';
import { Link } from 'react-router';
import type { PortalFile } from '@/api/records/files';
import { formatMessage } from '@/foundation/base/format-message';
import { formatRelativeDateTime } from '@/shared/format-relative-date-time';
import { InlineRename } from '@/shared/inline-rename';
import { ShareBadge } from '@/shared/sharing/share-status-pill';
import type { ActionOutcome } from '@/shared/use-server-action';
import { Button } from '@/ui/button';
import { Checkbox } from '@/ui/checkbox';
import { TableCell } from '@/ui/table';
import type { BrowserRow } from './browser-sort';
import type { BrowserTexts } from './browser-texts';
import { FileRowIcon, FolderRowIcon } from './file-icon';
import { modifierOf, type ClickModifier } from './row-selection';

/** The row's selection box; empty when the row cannot be selected (`label` null). */
export function SelectCell({
  label,
  selected,
  onClick,
}: {
  label: string | null;
  selected: boolean;
  onClick: (modifier: ClickModifier) => void;
}) {
  return (
    <TableCell>
      {label !== null && (
        <Checkbox
          aria-label={label}
          checked={selected}
          onClick={(event) => {
            event.preventDefault();
            event.stopPropagation();
            onClick(modifierOf(event));
          }}
        />
      )}
    </TableCell>
  );
}

/** The icon and the name as a link with its rename button, or the inline rename field. */
export function NameCell({
  row,
  name,
  link,
  texts,
  dragHandle,
  renaming,
  mayRename,
  onLinkClick,
  onStartRenaming,
  onRename,
  onStopRenaming,
}: {
  row: BrowserRow;
  name: string;
  link: { to: string; onOpen?: () => void };
  texts: BrowserTexts;
  dragHandle: ReactNode;
  renaming: boolean;
  mayRename: boolean;
  onLinkClick: (event: MouseEvent, open?: () => void) => void;
  onStartRenaming: () => void;
  onRename: (name: string) => Promise<ActionOutcome | null>;
  onStopRenaming: () => void;
}) {
  return (
    <TableCell>
      <div className="flex min-w-0 items-center gap-2">
        {dragHandle}
        {row.kind === 'folder' ? <FolderRowIcon /> : <FileRowIcon file={row.file} />}
        {renaming ? (
          <InlineRename name={name} isFile={row.kind === 'file'} onSave={onRename} onClose={onStopRenaming} />
        ) : (
          <>
            <Link
              to={link.to}
              data-row-focus=""
              className="truncate font-medium hover:underline"
              onClick={(event) => onLinkClick(event, link.onOpen)}
            >
              {name}
            </Link>
            {mayRename && (
              <Button
                variant="ghost"
                size="icon"
                className="size-7 opacity-0 group-hover:opacity-100 focus-visible:opacity-100"
                aria-label={formatMessage(texts.renameName, { name })}
                onClick={(event) => {
                  event.stopPropagation();
                  onStartRenaming();
                }}
              >
                <PencilIcon aria-hidden="true" className="size-3.5" />
              </Button>
            )}
          </>
        )}
      </div>
    </TableCell>
  );
}

/** A flat list row's project, as a link where the file has a location to go to. */
export function ProjectCell({
  file,
  target,
  onClick,
  dash,
}: {
  file: PortalFile;
  target: string | null;
  onClick: (event: MouseEvent) => void;
  dash: ReactNode;
}) {
  const label = file.location?.projectName;
  if (!label) return dash;
  if (target === null) return <span>{label}</span>;
  return (
    <Link to={target} className="hover:underline" onClick={onClick}>
      {label}
    </Link>
  );
}

export function ModifiedCell({ row, texts, dash }: { row: BrowserRow; texts: BrowserTexts; dash: ReactNode }) {
  return (
    <TableCell className="truncate text-muted-foreground tabular-nums">
      {row.kind === 'file' && row.file.lastModifiedAt
        ? formatRelativeDateTime(row.file.lastModifiedAt, texts, undefined, { alwaysYear: true })
        : dash}
    </TableCell>
  );
}

export function StatusCell({ row, isAdmin, dash }: { row: BrowserRow; isAdmin: boolean; dash: ReactNode }) {
  return (
    <TableCell>
      {row.kind === 'file' ? (
        <ShareBadge
          shareStatus={row.file.shareStatus}
          reviewDecision={row.file.reviewDecision}
          uploaderRole={row.file.uploadedByRole}
          isAdmin={isAdmin}
          fallback={dash}
        />
      ) : (
        dash
      )}
    </TableCell>
  );
}

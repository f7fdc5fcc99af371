import { ChevronDownIcon } from 'lucide-react';
import type { FileVersion } from '@/api/records/files';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { ActionsMenu } from '@/shared/actions-menu-button';
import { Button } from '@/ui/button';
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from '@/ui/dropdown-menu';
import type { VersionPermissions } from './version-rules';

const en = {
  version: 'Version {number}',
  requestChanges: 'Request changes',
  approve: 'Approve',
  share: 'Share',
  download: 'Download',
  runPreflight: 'Run Preflight',
  withdraw: 'Withdraw',
  archive: 'Archive',
};
const nl = {
  version: 'Versie {number}',
  requestChanges: 'Wijzigingen vragen',
  approve: 'Goedkeuren',
  share: 'Delen',
  download: 'Downloaden',
  runPreflight: 'Preflight uitvoeren',
  withdraw: 'Intrekken',
  archive: 'Archiveren',
};

export interface VersionActions {
  choose: (versionId: string) => void;
  download: () => void;
  archive: () => void;
  withdraw: () => void;
  approve: () => void;
  requestChanges: () => void;
  share: () => void;
  /** Null when the viewer may not run a check. */
  runPreflight: (() => void) | null;
  /** Whether "Run Preflight" is disabled, and the line below it that says why. */
  runPreflightDisabled?: { disabled: boolean; reason: string | null };
}

interface VersionToolbarProps {
  versions: readonly FileVersion[];
  shown: FileVersion;
  allowed: VersionPermissions;
  /** False until the share gate can decide (the check result has loaded). */
  shareReady: boolean;
  /** An action of the page is under way: its buttons wait. */
  busy: boolean;
  actions: VersionActions;
}

/** The version switcher, the review decision, sharing and the actions menu, in this order. */
export function VersionToolbar({ versions, shown, allowed, shareReady, busy, actions }: VersionToolbarProps) {
  const t = useT(en, nl);
  const versionLabel = (number: number) => formatMessage(t.version, { number: String(number) });
  const hasMenu = allowed.download || allowed.withdraw || allowed.archive;
  return (
    <div className="flex items-center gap-2">
      <DropdownMenu modal={false}>
        <DropdownMenuTrigger asChild>
          <Button variant="outline" size="sm">
            {versionLabel(shown.versionNumber)}
            <ChevronDownIcon aria-hidden="true" />
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end">
          {versions.map((version) => (
            <DropdownMenuItem
              key={version.id}
              aria-current={version.id === shown.id ? 'true' : undefined}
              onSelect={() => actions.choose(version.id)}
            >
              {versionLabel(version.versionNumber)}
            </DropdownMenuItem>
          ))}
        </DropdownMenuContent>
      </DropdownMenu>
      {allowed.decide && (
        <>
          <Button variant="outline" size="sm" disabled={busy} onClick={actions.requestChanges}>
            {t.requestChanges}
          </Button>
          <Button size="sm" disabled={busy} onClick={actions.approve}>
            {t.approve}
          </Button>
        </>
      )}
      {allowed.share && (
        <Button size="sm" disabled={!shareReady} onClick={actions.share}>
          {t.share}
        </Button>
      )}
      {hasMenu && (
        <ActionsMenu>
          {allowed.download && <DropdownMenuItem onSelect={actions.download}>{t.download}</DropdownMenuItem>}
          {actions.runPreflight && (
            <DropdownMenuItem
              disabled={actions.runPreflightDisabled?.disabled}
              onSelect={actions.runPreflight}
              className="flex-col items-start gap-0"
            >
              {t.runPreflight}
              {actions.runPreflightDisabled?.reason && (
                <span className="text-xs text-muted-foreground">{actions.runPreflightDisabled.reason}</span>
              )}
            </DropdownMenuItem>
          )}
          {allowed.withdraw && <DropdownMenuItem onSelect={actions.withdraw}>{t.withdraw}</DropdownMenuItem>}
          {allowed.archive && <DropdownMenuItem onSelect={actions.archive}>{t.archive}</DropdownMenuItem>}
        </ActionsMenu>
      )}
    </div>
  );
}

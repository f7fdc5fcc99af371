import { Share2Icon } from 'lucide-react';
import { useRef } from 'react';
import type { PortalFile } from '@/api/records/files';
import { ActionsMenu } from '@/shared/actions-menu-button';
import { Button } from '@/ui/button';
import { DropdownMenuItem, DropdownMenuSeparator } from '@/ui/dropdown-menu';
import type { BrowserTexts } from './browser-texts';
import type { FileCapabilities } from './file-capabilities';

export interface FileRowHandlers {
  share: (file: PortalFile) => void;
  copyLink: (file: PortalFile) => void;
  download: (file: PortalFile) => void;
  addVersion: (file: PortalFile) => void;
  rename: () => void;
  move: (file: PortalFile) => void;
  withdraw: (file: PortalFile) => void;
  archive: (file: PortalFile) => void;
}

/** A file row's share button and menu, each entry present when its capability holds. */
export function FileRowActions({
  file,
  can,
  handlers,
  texts,
  busy,
}: {
  file: PortalFile;
  can: FileCapabilities;
  handlers: FileRowHandlers;
  texts: BrowserTexts;
  /** The row's Archive or Withdraw is under way. */
  busy: boolean;
}) {
  const renameChosen = useRef(false);
  const rename = () => {
    renameChosen.current = true;
    handlers.rename();
  };
  return (
    <div className="flex items-center justify-end gap-1">
      {can.share && (
        <Button
          variant="ghost"
          size="icon"
          aria-label={texts.share}
          title={texts.share}
          onClick={(event) => {
            event.stopPropagation();
            handlers.share(file);
          }}
        >
          <Share2Icon aria-hidden="true" />
        </Button>
      )}
      <ActionsMenu keepFocus={() => takeFlag(renameChosen)}>
        <DropdownMenuItem onSelect={() => handlers.copyLink(file)}>{texts.copyLink}</DropdownMenuItem>
        {can.download && <DropdownMenuItem onSelect={() => handlers.download(file)}>{texts.download}</DropdownMenuItem>}
        {can.addVersion && (
          <DropdownMenuItem onSelect={() => handlers.addVersion(file)}>{texts.addNewVersion}</DropdownMenuItem>
        )}
        {can.rename && <DropdownMenuItem onSelect={rename}>{texts.rename}</DropdownMenuItem>}
        {can.move && <DropdownMenuItem onSelect={() => handlers.move(file)}>{texts.move}</DropdownMenuItem>}
        {can.withdraw && (
          <DropdownMenuItem disabled={busy} onSelect={() => handlers.withdraw(file)}>
            {texts.withdraw}
          </DropdownMenuItem>
        )}
        {can.archive && (
          <DropdownMenuItem disabled={busy} onSelect={() => handlers.archive(file)}>
            {texts.archive}
          </DropdownMenuItem>
        )}
      </ActionsMenu>
    </div>
  );
}

/** A folder row's menu, for those who manage the tree. */
export function FolderRowActions({
  onRename,
  onMove,
  onArchive,
  texts,
  busy,
}: {
  onRename: () => void;
  onMove: () => void;
  onArchive: () => void;
  texts: BrowserTexts;
  /** The folder's Archive is under way. */
  busy: boolean;
}) {
  const renameChosen = useRef(false);
  return (
    <div className="flex items-center justify-end">
      <ActionsMenu keepFocus={() => takeFlag(renameChosen)}>
        <DropdownMenuItem
          onSelect={() => {
            renameChosen.current = true;
            onRename();
          }}
        >
          {texts.rename}
        </DropdownMenuItem>
        <DropdownMenuItem onSelect={onMove}>{texts.move}</DropdownMenuItem>
        <DropdownMenuSeparator />
        <DropdownMenuItem disabled={busy} onSelect={onArchive}>
          {texts.archive}
        </DropdownMenuItem>
      </ActionsMenu>
    </div>
  );
}

/** Reads a one-time flag and lowers it. */
function takeFlag(flag: { current: boolean }): boolean {
  const raised = flag.current;
  flag.current = false;
  return raised;
}

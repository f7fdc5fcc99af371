import { ArrowLeftIcon, XIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { Link } from 'react-router';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { useT } from '@/foundation/base/use-t';
import { useAppTopBar, useAppTopBarSlot } from '@/shared/app-top-bar';
import { Button } from '@/ui/button';
import type { BackTarget } from './back-target';
import { filePageEn, filePageNl } from './file-page-texts';

interface FilePageHeadProps {
  title: ReactNode;
  toolbar?: ReactNode;
  back: BackTarget;
}

const FLUSH = { flush: true } as const;

/**
 * The file page's head: in a browser a row with the way back, the title and the toolbar; in the
 * desktop host the title centred in the window's title bar, the toolbar and a close button at
 * its right.
 */
export function FilePageHead(props: FilePageHeadProps) {
  return isDesktop() ? <TitleBarHead {...props} /> : <HeaderRow {...props} />;
}

function HeaderRow({ title, toolbar, back }: FilePageHeadProps) {
  const t = useT(filePageEn, filePageNl);
  return (
    <header className="grid h-14 shrink-0 grid-cols-[1fr_auto_1fr] items-center gap-4 border-b px-4">
      <Link
        to={{ pathname: back.pathname, search: back.search }}
        className="inline-flex items-center gap-1.5 justify-self-start text-sm text-muted-foreground hover:text-foreground"
      >
        <ArrowLeftIcon aria-hidden="true" className="size-4" />
        {t.backToFiles}
      </Link>
      <div className="flex max-w-[45vw] min-w-0 items-center justify-center gap-2">{title}</div>
      <div className="flex items-center justify-end gap-2">{toolbar}</div>
    </header>
  );
}

function TitleBarHead({ title, toolbar, back }: FilePageHeadProps) {
  const t = useT(filePageEn, filePageNl);
  useAppTopBar(FLUSH);
  const slot = useAppTopBarSlot();
  if (!slot) return null;
  return createPortal(
    <>
      <div className="pointer-events-none absolute inset-y-0 left-1/2 flex w-[45%] -translate-x-1/2 items-center justify-center">
        <div className="pointer-events-auto flex min-w-0 items-center gap-2">{title}</div>
      </div>
      <div className="relative ml-auto flex items-center gap-2">
        {toolbar}
        <Button variant="ghost" size="icon" aria-label={t.close} asChild>
          <Link to={{ pathname: back.pathname, search: back.search }}>
            <XIcon aria-hidden="true" />
          </Link>
        </Button>
      </div>
    </>,
    slot,
  );
}

import { Link } from 'react-router';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { EmptyState } from '@/shared/empty-state';
import { Button } from '@/ui/button';
import { Card } from '@/ui/card';
import { Skeleton } from '@/ui/skeleton';
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@/ui/table';
import type { BrowserTexts } from './browser-texts';

function BackToFiles({ basePath, texts }: { basePath: string; texts: BrowserTexts }) {
  if (isDesktop()) return null;
  return (
    <Button variant="link" asChild>
      <Link to={basePath}>{texts.backToFiles}</Link>
    </Button>
  );
}

/** A folder or list that is missing, or that the viewer may not see. */
export function NotAvailable({ basePath, texts }: { basePath: string; texts: BrowserTexts }) {
  return (
    <div className="flex justify-center py-16">
      <Card className="flex max-w-md flex-col items-center gap-2 p-8 text-center" role="status">
        <h2 className="font-semibold">{texts.notAvailable}</h2>
        <p className="text-sm text-muted-foreground">{texts.notAvailableText}</p>
        <BackToFiles basePath={basePath} texts={texts} />
      </Card>
    </div>
  );
}

export function LoadFailed({
  basePath,
  texts,
  onRetry,
}: {
  basePath: string;
  texts: BrowserTexts;
  onRetry: () => void;
}) {
  return (
    <div className="flex flex-col items-center gap-2 py-16 text-center" role="alert">
      <h2 className="font-semibold">{texts.failedTitle}</h2>
      <p className="text-sm text-muted-foreground">{texts.failedText}</p>
      <div className="flex items-center gap-2 pt-2">
        <Button variant="outline" onClick={onRetry}>
          {texts.tryAgain}
        </Button>
        <BackToFiles basePath={basePath} texts={texts} />
      </div>
    </div>
  );
}

/** The table's columns with placeholder rows while the list loads. */
export function TableSkeleton({ headings }: { headings: readonly string[] }) {
  return (
    <Table className="text-sm" aria-busy="true" data-testid="file-browser-loading">
      <TableHeader>
        <TableRow>
          {headings.map((heading, index) => (
            <TableHead key={index}>{heading}</TableHead>
          ))}
        </TableRow>
      </TableHeader>
      <TableBody>
        {Array.from({ length: 5 }, (_, row) => (
          <TableRow key={row}>
            {headings.map((_heading, cell) => (
              <TableCell key={cell}>
                <Skeleton className="h-4 w-3/4" />
              </TableCell>
            ))}
          </TableRow>
        ))}
      </TableBody>
    </Table>
  );
}

/** What an empty table says: no filter match, an empty folder for managers, else nothing shared. */
export function EmptyTable({
  filtered,
  canManage,
  texts,
}: {
  filtered: boolean;
  canManage: boolean;
  texts: BrowserTexts;
}) {
  if (filtered) return <p className="py-10 text-center text-sm text-muted-foreground">{texts.noFilterMatch}</p>;
  if (canManage) return <p className="py-10 text-center text-sm text-muted-foreground">{texts.empty}</p>;
  return <EmptyState title={texts.nothingShared} text={texts.nothingSharedText} />;
}

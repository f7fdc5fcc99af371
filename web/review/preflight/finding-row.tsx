import { apiClient } from '@/api/api-client';
import type { PreflightFinding } from '@/api/records/preflight';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { useServerAction } from '@/shared/use-server-action';
import { Button } from '@/ui/button';
import { cn } from '@/ui/cn';
import { en, nl } from './preflight-texts';

export interface FindingRowProps {
  finding: PreflightFinding;
  versionId: string;
  active: boolean;
  /** Called when a finding with a page is chosen. */
  onChoose: (finding: PreflightFinding) => void;
}

/** One finding: its quote (or its kind), where and by what it was found, and its resolve toggle. */
export function FindingRow({ finding, versionId, active, onChoose }: FindingRowProps) {
  const t = useT(en, nl);
  const kindLabel = t[`kind_${finding.kind}`] ?? t.kind_other;
  const hasQuote = finding.quote.trim() !== '';
  const resolved = finding.resolvedAt !== null;
  const resolve = useServerAction('resolveFinding', { failure: 'toast' });
  const unresolve = useServerAction('unresolveFinding', { failure: 'toast' });
  const toggle = resolved ? unresolve : resolve;

  const details = [
    finding.page !== null ? formatMessage(t.page, { page: finding.page }) : null,
    hasQuote ? kindLabel : null,
    finding.source === 'rule' ? t.rule : t.model,
    finding.carriedForward ? t.carriedForward : null,
  ].filter((part): part is string => part !== null);

  const text = (
    <>
      <span className={cn('block text-sm break-words', hasQuote && 'font-medium whitespace-pre-wrap')}>
        {hasQuote ? finding.quote : kindLabel}
      </span>
      <span className="block text-xs text-muted-foreground">{details.join(' · ')}</span>
    </>
  );

  return (
    <li
      className={cn('flex items-start gap-2 rounded-md px-2 py-1.5', active && 'bg-amber-100/60 dark:bg-amber-950/40')}
      data-finding-id={finding.id}
    >
      {finding.page !== null ? (
        <button
          type="button"
          className="min-w-0 flex-1 cursor-pointer text-left"
          aria-current={active || undefined}
          onClick={() => onChoose(finding)}
        >
          {text}
        </button>
      ) : (
        <div className="min-w-0 flex-1">{text}</div>
      )}
      <Button
        variant="ghost"
        size="sm"
        disabled={toggle.sending}
        onClick={() =>
          void toggle.run(
            () => (resolved ? apiClient.unresolveFinding(finding.id) : apiClient.resolveFinding(finding.id)),
            { versionId },
          )
        }
      >
        {resolved ? t.unresolve : t.resolve}
      </Button>
    </li>
  );
}

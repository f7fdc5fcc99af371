import { AlertTriangleIcon, Loader2Icon } from 'lucide-react';
import type { ReactNode } from 'react';
import { apiClient } from '@/api/api-client';
import type { PreflightFindingKind } from '@/api/records/preflight';
import { useT } from '@/foundation/base/use-t';
import { useFileReview } from '@/review/file-page/file-review-context';
import { useServerAction } from '@/shared/use-server-action';
import { Badge } from '@/ui/badge';
import { Button } from '@/ui/button';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/ui/select';
import { FindingRow } from './finding-row';
import { usePreflightSession } from './preflight-session';
import { STATE_TONES, visibleFindings, type ResolutionFilter } from './preflight-state';
import { en, nl } from './preflight-texts';

const ALL_KINDS = 'all';

/** The findings of the shown version's check, with its state, filters and actions. */
export function PreflightPanel() {
  const t = useT(en, nl);
  const { version } = useFileReview();
  const session = usePreflightSession();
  const { report, state } = session;
  const retry = useServerAction('retryPreflight', { failure: 'toast' });
  const runRetry = () => void retry.run(() => apiClient.retryPreflight(version.id), { versionId: version.id });

  const wrap = (content: ReactNode) => (
    <section aria-label="Preflight" className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto p-4">
      {content}
    </section>
  );
  const centred = (content: ReactNode) =>
    wrap(<div className="flex flex-1 flex-col items-center justify-center gap-3 text-center text-sm">{content}</div>);

  if (!report || state === null) return centred(<p className="text-muted-foreground">{t.loading}</p>);
  if (state === 'never-checked') {
    return centred(
      <>
        <p className="text-muted-foreground">{t.neverRun}</p>
        <Button disabled={session.starting} onClick={session.start}>
          {t.runPreflight}
        </Button>
      </>,
    );
  }
  if (state === 'pending' || state === 'running') {
    return centred(
      <p className="flex items-center gap-2 text-muted-foreground" role="status">
        <Loader2Icon className="size-4 animate-spin" aria-hidden="true" />
        {t[`state_${state}`]}
      </p>,
    );
  }
  const findings = report.findings;
  if (state === 'unreadable' && findings.length === 0) {
    return centred(
      <>
        <AlertTriangleIcon className="size-6 text-red-600" aria-hidden="true" />
        <p>{t.reason_unreadable}</p>
      </>,
    );
  }
  if (state === 'failed' && findings.length === 0) {
    return centred(
      <>
        <AlertTriangleIcon className="size-6 text-red-600" aria-hidden="true" />
        <p>{t.checkFailed}</p>
        <Button disabled={retry.sending} onClick={runRetry}>
          {t.retry}
        </Button>
      </>,
    );
  }

  const reason = report.preflight?.partialReason;
  const visible = visibleFindings(findings, session.resolution, session.kind);
  return wrap(
    <>
      {state === 'unreadable' && <p className="text-sm">{t.reason_unreadable}</p>}
      {state === 'failed' && (
        <div className="flex items-center justify-between gap-2 text-sm">
          <p>{t.checkFailed}</p>
          <Button size="sm" variant="outline" disabled={retry.sending} onClick={runRetry}>
            {t.retry}
          </Button>
        </div>
      )}
      {(state === 'clean' || state === 'partial') && (
        <div className="flex flex-col items-start gap-1">
          <Badge tone={STATE_TONES[state]}>{t[`state_${state}`]}</Badge>
          {state === 'partial' && reason && <p className="text-sm text-muted-foreground">{t[`reason_${reason}`]}</p>}
        </div>
      )}
      {findings.length > 0 && (
        <div className="flex flex-wrap gap-2">
          <Select
            value={session.resolution}
            onValueChange={(value) => session.setResolution(value as ResolutionFilter)}
          >
            <SelectTrigger aria-label={t.resolutionFilter} className="h-8">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value="all">{t.allFindings}</SelectItem>
              <SelectItem value="open">{t.openFindings}</SelectItem>
              <SelectItem value="resolved">{t.resolvedFindings}</SelectItem>
            </SelectContent>
          </Select>
          {visible.kinds.length > 0 && (
            <Select
              value={visible.kind ?? ALL_KINDS}
              onValueChange={(value) => session.setKind(value === ALL_KINDS ? null : (value as PreflightFindingKind))}
            >
              <SelectTrigger aria-label={t.kindFilter} className="h-8">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                <SelectItem value={ALL_KINDS}>{t.allRules}</SelectItem>
                {visible.kinds.map(({ kind, count }) => (
                  <SelectItem key={kind} value={kind}>
                    {`${t[`kind_${kind}`]} (${count})`}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          )}
        </div>
      )}
      {visible.findings.length === 0 ? (
        <p className="text-sm text-muted-foreground">{t.noFindings}</p>
      ) : (
        <ul className="flex flex-col gap-1">
          {visible.findings.map((finding) => (
            <FindingRow
              key={finding.id}
              finding={finding}
              versionId={version.id}
              active={session.openRequest?.findingId === finding.id}
              onChoose={session.choose}
            />
          ))}
        </ul>
      )}
    </>,
  );
}

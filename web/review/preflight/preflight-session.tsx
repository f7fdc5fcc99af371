import { useQuery } from '@tanstack/react-query';
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type MutableRefObject,
  type ReactNode,
} from 'react';
import { apiClient } from '@/api/api-client';
import { portalQueries } from '@/api/portal-queries';
import type { PreflightFinding, PreflightFindingKind, PreflightReport } from '@/api/records/preflight';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { useFileReview } from '@/review/file-page/file-review-context';
import type { ViewerOverlays } from '@/review/viewers/viewer-overlays';
import { useServerAction } from '@/shared/use-server-action';
import { PreflightHighlights } from './preflight-highlights';
import {
  preflightIneligibility,
  preflightState,
  shareGate,
  type PreflightState,
  type ResolutionFilter,
  type ShareGate,
} from './preflight-state';
import { en, nl } from './preflight-texts';
import { ShareGateDialog } from './share-gate-dialog';

/** A finding chosen in the list: highlighted on its page, scrolled to once per request. */
export interface OpenRequest {
  findingId: string;
  serial: number;
}

interface SessionValue {
  report: PreflightReport | undefined;
  /** Null while the report loads (or could not be read). */
  state: PreflightState | null;
  resolution: ResolutionFilter;
  setResolution: (filter: ResolutionFilter) => void;
  kind: PreflightFindingKind | null;
  setKind: (kind: PreflightFindingKind | null) => void;
  openRequest: OpenRequest | null;
  choose: (finding: PreflightFinding) => void;
  starting: boolean;
  start: () => void;
  /** Whether the Preflight tab is the active panel (the card shown or hidden): highlights are drawn only then. */
  setPanelActive: (active: boolean) => void;
  panelActive: boolean;
  /** The serial of the request already scrolled to. */
  scrolledSerialRef: MutableRefObject<number>;
  actions: PreflightActions;
}

/** What the file page's toolbar and side card need from the preflight check of the shown version. */
export interface PreflightActions {
  /** Null when the shown version can be checked; else why not (the Preflight tab's tooltip). */
  unavailableReason: string | null;
  /** False until the version's check result has loaded: Share waits for it. */
  shareReady: boolean;
  /** Passes the share gate, then calls `openShareSheet`, at once or from the gate's dialog. */
  gateShare(openShareSheet: () => void): void;
  /** Starts a check of the shown version; null when not offered (not an admin). */
  runPreflight: (() => void) | null;
  /** Whether the "Run Preflight" entry is disabled, and the line that explains it. */
  runPreflightDisabled: { disabled: boolean; reason: string | null };
}

const SessionContext = createContext<SessionValue | null>(null);

function useSession(): SessionValue {
  const session = useContext(SessionContext);
  if (!session) throw new Error('Preflight pieces must be used inside PreflightSession');
  return session;
}

/** The preflight state of the shown version, for the panel. */
export function usePreflightSession(): SessionValue {
  return useSession();
}

/**
 * Holds the preflight state of the shown version (the report, filters, the chosen finding, the
 * gate dialog) and draws the gate's dialog. Rendered afresh for every shown version inside the
 * review context, so filters return to their start for another version.
 */
export function PreflightSession({ children }: { children: ReactNode }) {
  const review = useFileReview();
  const { locale } = useLocale();
  const t = useT(en, nl);
  const versionId = review.version.id;
  const report = useQuery({ ...portalQueries(locale).preflight(versionId), enabled: review.isAdmin });
  const data = report.data;
  const state = data ? preflightState(data) : null;

  const [resolution, setResolution] = useState<ResolutionFilter>('open');
  const [kind, setKind] = useState<PreflightFindingKind | null>(null);
  const [openRequest, setOpenRequest] = useState<OpenRequest | null>(null);
  const [panelActive, setPanelActive] = useState(false);
  const [gate, setGate] = useState<{ kind: Exclude<ShareGate, null>; openShareSheet: () => void } | null>(null);
  const scrolledSerialRef = useRef(0);
  const serial = useRef(0);

  const startAction = useServerAction('startPreflight', { failure: 'toast' });
  const { showPanel, goToPage } = review;
  const start = useCallback(() => {
    void startAction
      .run(() => apiClient.triggerPreflight(versionId), { versionId })
      .then((outcome) => {
        if (outcome?.ok) showPanel('preflight', { replace: true });
      });
  }, [startAction, versionId, showPanel]);

  const choose = useCallback(
    (finding: PreflightFinding) => {
      if (finding.page === null) return;
      goToPage(finding.page);
      serial.current += 1;
      setOpenRequest({ findingId: finding.id, serial: serial.current });
    },
    [goToPage],
  );

  const ineligible = preflightIneligibility(review.version);
  const unavailableReason = ineligible === 'type' ? t.typeNotSupported : ineligible === 'size' ? t.tooLarge : null;
  const disabledReason = data?.preflight ? t.alreadyChecked : unavailableReason;
  const actions: PreflightActions = {
    unavailableReason,
    shareReady: !review.isAdmin || data !== undefined,
    gateShare: (openShareSheet) => {
      if (!data) return;
      const needed = shareGate(review.version, data);
      if (needed) setGate({ kind: needed, openShareSheet });
      else openShareSheet();
    },
    runPreflight: review.isAdmin ? start : null,
    runPreflightDisabled: {
      disabled: disabledReason !== null || startAction.sending || data === undefined,
      reason: disabledReason,
    },
  };

  const value: SessionValue = {
    report: data,
    state,
    resolution,
    setResolution: (filter) => setResolution(filter),
    kind,
    setKind,
    openRequest,
    choose,
    starting: startAction.sending,
    start,
    panelActive,
    setPanelActive,
    scrolledSerialRef,
    actions,
  };

  return (
    <SessionContext.Provider value={value}>
      {children}
      {gate && data && (
        <ShareGateDialog
          gate={gate.kind}
          versionId={versionId}
          unresolved={data.findings.filter((f) => f.resolvedAt === null).length}
          onCancel={() => setGate(null)}
          onShare={() => {
            const open = gate.openShareSheet;
            setGate(null);
            open();
          }}
        />
      )}
    </SessionContext.Provider>
  );
}

export function usePreflightActions(): PreflightActions {
  return useSession().actions;
}

/** The amber highlight of the chosen finding on PDF pages, while the Preflight panel is shown. */
export function usePreflightOverlays(): ViewerOverlays {
  const session = useSession();
  const review = useFileReview();
  const { report, openRequest, panelActive, scrolledSerialRef } = session;
  const finding = openRequest ? report?.findings.find((f) => f.id === openRequest.findingId) : undefined;
  const isPdf = review.version.mimeType === 'application/pdf';
  return useMemo(() => {
    if (!isPdf || !panelActive || !finding || !openRequest || finding.resolvedAt !== null) return {};
    return {
      renderPageOverlay: (page) => (
        <PreflightHighlights
          finding={finding}
          page={page.page}
          serial={openRequest.serial}
          scrolledSerialRef={scrolledSerialRef}
        />
      ),
    };
  }, [isPdf, panelActive, finding, openRequest, scrolledSerialRef]);
}

/** Tells the preflight session whether the Preflight tab is the page's active panel. */
export function usePreflightPanelActive(active: boolean): void {
  const { setPanelActive } = useSession();
  useEffect(() => setPanelActive(active), [active, setPanelActive]);
}

import type { NotRead } from '@/api/api-error';
import { apiPath } from '@/api/paths';
import type { PreflightReport } from '@/api/records/preflight';
import type { Requester } from '@/api/request';

export function preflightMethods(request: Requester) {
  return {
    triggerPreflight(versionId: string) {
      return request.json<NotRead>(apiPath`/api/portal/versions/${versionId}/preflight`, {
        method: 'POST',
      });
    },
    retryPreflight(versionId: string) {
      return request.json<NotRead>(apiPath`/api/portal/versions/${versionId}/preflight/retry`, {
        method: 'POST',
      });
    },
    readPreflight(versionId: string) {
      return request.json<PreflightReport>(apiPath`/api/portal/versions/${versionId}/preflight`);
    },
    resolveFinding(findingId: string) {
      return request.json<NotRead>(apiPath`/api/portal/preflight-findings/${findingId}/resolve`, {
        method: 'POST',
      });
    },
    unresolveFinding(findingId: string) {
      return request.json<NotRead>(apiPath`/api/portal/preflight-findings/${findingId}/unresolve`, { method: 'POST' });
    },
  };
}

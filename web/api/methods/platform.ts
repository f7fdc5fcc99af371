import { isApiErrorBody, type ApiResult, type NotRead } from '@/api/api-error';
import { apiPath, trimmedOrAbsent } from '@/api/paths';
import type { AdminOrganization, Impersonation } from '@/api/records/platform';
import type { Requester } from '@/api/request';

/** Service health and the platform administration's organisation methods. */
export function platformMethods(request: Requester) {
  return {
    /** Fails when the answer's status is outside 200 to 299; no screen calls it. */
    async fetchHealth(): Promise<unknown> {
      const response = await request.send('/api/health', { withCredentials: false });
      if (!response.ok) {
        throw new Error(`Health check failed with status ${response.status}`);
      }
      return response.json();
    },
    listOrganizations() {
      return request.json<AdminOrganization[]>('/api/organizations');
    },
    createOrganization(fields: { name: string; slug: string; founderEmail: string }) {
      return request.json<NotRead>('/api/organizations', { method: 'POST', body: fields });
    },
    getOrganization(organizationId: string) {
      return request.json<AdminOrganization>(apiPath`/api/organizations/${organizationId}`);
    },
    updateOrganization(organizationId: string, fields: { name: string; slug: string }) {
      return request.json<NotRead>(apiPath`/api/organizations/${organizationId}`, {
        method: 'PATCH',
        body: { name: fields.name, slug: fields.slug },
      });
    },
    deleteOrganization(organizationId: string) {
      return request.json<NotRead>(apiPath`/api/organizations/${organizationId}`, {
        method: 'DELETE',
      });
    },
    /** Invites a new owner; a name that is blank after trimming is left out. */
    changeOrganizationOwner(organizationId: string, fields: { email: string; name?: string }) {
      return request.json<NotRead>(apiPath`/api/organizations/${organizationId}/owner`, {
        method: 'PUT',
        body: { email: fields.email, name: trimmedOrAbsent(fields.name) },
      });
    },
    /** Answers the organisation's slug and the desktop token of the `set-auth-token` header. */
    async impersonateOrganization(organizationId: string): Promise<ApiResult<Impersonation>> {
      const response = await request.send(apiPath`/api/organizations/${organizationId}/impersonate`, {
        method: 'POST',
      });
      const body = (await response.json()) as ApiResult<{ slug: string }>;
      if (isApiErrorBody(body)) return body;
      return { desktopToken: response.headers.get('set-auth-token') || null, slug: body.slug };
    },
    sendAdminInvitation(organizationId: string) {
      return request.json<NotRead>(apiPath`/api/organizations/${organizationId}/invite-admin`, {
        method: 'POST',
      });
    },
    /** A number of bytes, or null to return to the default limit. */
    updateOrganizationStorageLimit(organizationId: string, storageLimitBytes: number | null) {
      return request.json<NotRead>(apiPath`/api/organizations/${organizationId}/storage-limit`, {
        method: 'PUT',
        body: { storageLimitBytes },
        keepNulls: true,
      });
    },
  };
}

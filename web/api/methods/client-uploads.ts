import { withOptionalId, withQuery } from '@/api/paths';
import type { ClientUpload, ClientUploadFilter } from '@/api/records/client-uploads';
import type { Requester } from '@/api/request';

export function clientUploadMethods(request: Requester) {
  return {
    /** The organisation's client uploads, narrowed by the ids the filter gives. */
    listClientUploads(filter: ClientUploadFilter = {}) {
      const params = new URLSearchParams();
      if (filter.clientId) params.append('clientId', filter.clientId);
      if (filter.projectId) params.append('projectId', filter.projectId);
      return request.json<ClientUpload[]>(withQuery('/api/portal/client-uploads', params));
    },
    /** The caller's own uploads, in one project when one is given. */
    listMyClientUploads(projectId?: string | null) {
      return request.json<ClientUpload[]>(withOptionalId('/api/portal/client-uploads/mine', 'projectId', projectId));
    },
  };
}

import type { NotRead } from '@/api/api-error';
import { apiPath } from '@/api/paths';
import type { Client, ClientListEntry } from '@/api/records/clients';
import type { Requester } from '@/api/request';

export function clientMethods(request: Requester) {
  return {
    createClient(fields: { name: string }) {
      return request.json<NotRead>('/api/portal/clients', {
        method: 'POST',
        body: { name: fields.name },
      });
    },
    listClients() {
      return request.json<ClientListEntry[]>('/api/portal/clients');
    },
    getClient(clientId: string) {
      return request.json<Client>(apiPath`/api/portal/clients/${clientId}`);
    },
    renameClient(clientId: string, name: string) {
      return request.json<NotRead>(apiPath`/api/portal/clients/${clientId}`, {
        method: 'PATCH',
        body: { name },
      });
    },
    deleteClient(clientId: string) {
      return request.json<NotRead>(apiPath`/api/portal/clients/${clientId}`, { method: 'DELETE' });
    },
    starClient(clientId: string) {
      return request.json<NotRead>(apiPath`/api/portal/clients/${clientId}/star`, {
        method: 'POST',
      });
    },
    unstarClient(clientId: string) {
      return request.json<NotRead>(apiPath`/api/portal/clients/${clientId}/star`, {
        method: 'DELETE',
      });
    },
  };
}

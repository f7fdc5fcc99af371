import type { NotRead } from '@/api/api-error';
import { apiPath } from '@/api/paths';
import type { Project } from '@/api/records/projects';
import type { Requester } from '@/api/request';

export function projectMethods(request: Requester) {
  return {
    createProject(clientId: string, fields: { name: string }) {
      return request.json<NotRead>(apiPath`/api/portal/clients/${clientId}/projects`, {
        method: 'POST',
        body: { name: fields.name },
      });
    },
    /** The client's projects, archived ones included. */
    listProjects(clientId: string) {
      return request.json<Project[]>(apiPath`/api/portal/clients/${clientId}/projects`);
    },
    /** Active projects across all clients, each with its `clientName`. */
    listActiveProjects() {
      return request.json<Project[]>('/api/portal/projects');
    },
    renameProject(projectId: string, name: string) {
      return request.json<NotRead>(apiPath`/api/portal/projects/${projectId}`, {
        method: 'PATCH',
        body: { name },
      });
    },
    archiveProject(projectId: string) {
      return request.json<NotRead>(apiPath`/api/portal/projects/${projectId}/archive`, {
        method: 'POST',
      });
    },
    unarchiveProject(projectId: string) {
      return request.json<NotRead>(apiPath`/api/portal/projects/${projectId}/unarchive`, {
        method: 'POST',
      });
    },
    starProject(projectId: string) {
      return request.json<NotRead>(apiPath`/api/portal/projects/${projectId}/star`, {
        method: 'POST',
      });
    },
    unstarProject(projectId: string) {
      return request.json<NotRead>(apiPath`/api/portal/projects/${projectId}/star`, {
        method: 'DELETE',
      });
    },
    deleteProject(projectId: string) {
      return request.json<NotRead>(apiPath`/api/portal/projects/${projectId}`, {
        method: 'DELETE',
      });
    },
  };
}

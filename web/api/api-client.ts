import { clientUploadMethods } from './methods/client-uploads';
import { clientMethods } from './methods/clients';
import { commentMethods } from './methods/comments';
import { fileMethods } from './methods/files';
import { folderMethods } from './methods/folders';
import { memberMethods } from './methods/members';
import { organizationMethods } from './methods/organization';
import { platformMethods } from './methods/platform';
import { preflightMethods } from './methods/preflight';
import { projectMethods } from './methods/projects';
import { searchMethods } from './methods/search';
import { versionMethods } from './methods/versions';
import { createRequester } from './request';

export interface ApiClientOptions {
  /** The fetch facility; the web view's own unless given. */
  fetch?: (input: string, init: RequestInit) => Promise<Response>;
}

function portalMethods(request: ReturnType<typeof createRequester>) {
  return {
    ...platformMethods(request),
    ...organizationMethods(request),
    ...memberMethods(request),
    ...clientMethods(request),
    ...projectMethods(request),
    ...folderMethods(request),
    ...fileMethods(request),
    ...versionMethods(request),
    ...commentMethods(request),
    ...preflightMethods(request),
    ...clientUploadMethods(request),
    ...searchMethods(request),
  };
}

/** The one client of the server's REST interface. */
export type ApiClient = ReturnType<typeof portalMethods> & {
  /** Replaces the base URL (scheme, host, optional port; empty for the page's own origin). */
  setBaseUrl(url: string): void;
  /** A non-empty token sends "Bearer " and the token with every request; none clears it. */
  setAuthHeader(token: string | null | undefined): void;
};

function withoutTrailingSlash(url: string): string {
  return url.replace(/\/+$/, '');
}

export function createApiClient(baseUrl: string, options: ApiClientOptions = {}): ApiClient {
  let currentBaseUrl = withoutTrailingSlash(baseUrl);
  let authorization: string | null = null;
  const request = createRequester({
    baseUrl: () => currentBaseUrl,
    authorization: () => authorization,
    fetch: (input, init) => (options.fetch ? options.fetch(input, init) : fetch(input, init)),
  });
  return {
    ...portalMethods(request),
    setBaseUrl(url) {
      currentBaseUrl = withoutTrailingSlash(url);
    },
    setAuthHeader(token) {
      authorization = token ? `Bearer ${token}` : null;
    },
  };
}

export const apiClient = createApiClient('');

/** The one client of the server's REST interface. */
export interface ApiClient {
  setBaseUrl(url: string): void;
  setAuthHeader(token: string | null | undefined): void;
}

export function createApiClient(baseUrl: string): ApiClient {
  let currentBaseUrl = baseUrl;
  let authorization: string | null = null;
  void currentBaseUrl;
  void authorization;
  return {
    setBaseUrl(url) {
      currentBaseUrl = url;
    },
    setAuthHeader(token) {
      authorization = token ? `Bearer ${token}` : null;
    },
  };
}

export const apiClient = createApiClient('');

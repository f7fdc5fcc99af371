import type { ApiResult } from './api-error';
import { NetworkError } from './network-error';

export type HttpMethod = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

export interface RequestOptions {
  /** GET when absent. */
  method?: HttpMethod;
  /** Sent as JSON. Members that are undefined or null are left out unless `keepNulls` is set. */
  body?: Record<string, unknown>;
  /** Send null members of the body, for fields where null itself means something. */
  keepNulls?: boolean;
  /** Send cookies, also to another origin. Every portal method does; the health check does not. */
  withCredentials?: boolean;
}

/** The request step shared by every method of the API client. */
export interface Requester {
  /** Sends the request and hands back the raw answer; fails only with `NetworkError`. */
  send(path: string, options?: RequestOptions): Promise<Response>;
  /** Sends the request and parses the answer as JSON, whatever its status. */
  json<T>(path: string, options?: RequestOptions): Promise<ApiResult<T>>;
}

export interface ConnectionSettings {
  /** Scheme and host (with an optional port) without a trailing slash; empty for the page's own. */
  baseUrl(): string;
  /** The full `Authorization` value, or null. */
  authorization(): string | null;
  fetch(input: string, init: RequestInit): Promise<Response>;
}

function withoutAbsentMembers(body: Record<string, unknown>, keepNulls: boolean) {
  return Object.fromEntries(
    Object.entries(body).filter(([, value]) => value !== undefined && (keepNulls || value !== null)),
  );
}

export function createRequester(settings: ConnectionSettings): Requester {
  async function send(path: string, options: RequestOptions = {}): Promise<Response> {
    const { method = 'GET', body, keepNulls = false, withCredentials = true } = options;
    const headers: Record<string, string> = {};
    const init: RequestInit = { method, headers };
    if (withCredentials) init.credentials = 'include';
    if (body !== undefined) {
      headers['Content-Type'] = 'application/json';
      init.body = JSON.stringify(withoutAbsentMembers(body, keepNulls));
    }
    const authorization = settings.authorization();
    if (authorization) headers.Authorization = authorization;

    try {
      return await settings.fetch(settings.baseUrl() + path, init);
    } catch (failure) {
      throw new NetworkError(failure);
    }
  }

  return {
    send,
    async json<T>(path: string, options?: RequestOptions): Promise<ApiResult<T>> {
      const response = await send(path, options);
      return (await response.json()) as ApiResult<T>;
    },
  };
}

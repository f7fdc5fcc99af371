import type { UploadTicket } from '@/api/records/files';

export type TransferOutcome = 'ok' | 'failed' | 'cancelled';

/** Told the bytes sent so far and the total, whenever the transfer knows both. */
export type ProgressListener = (loaded: number, total: number) => void;

/**
 * Sends the file's raw bytes to the ticket's address with exactly the ticket's method and
 * headers: no credentials, no authorisation, no form encoding. Aborting the signal aborts the
 * request. Any answer outside 200–299 and any network failure end as failed.
 */
export function sendFileBytes(
  ticket: Pick<UploadTicket, 'uploadUrl' | 'method' | 'headers'>,
  file: Blob,
  onProgress: ProgressListener,
  signal: AbortSignal,
): Promise<TransferOutcome> {
  if (signal.aborted) return Promise.resolve('cancelled');
  return new Promise((resolve) => {
    const request = new XMLHttpRequest();
    const abort = () => request.abort();
    const finish = (outcome: TransferOutcome) => {
      signal.removeEventListener('abort', abort);
      resolve(outcome);
    };
    request.open(ticket.method, ticket.uploadUrl);
    request.withCredentials = false;
    for (const [name, value] of Object.entries(ticket.headers ?? {})) request.setRequestHeader(name, value);
    request.upload.addEventListener('progress', (event) => {
      if (event.lengthComputable && event.total > 0) onProgress(event.loaded, event.total);
    });
    request.addEventListener('load', () => finish(request.status >= 200 && request.status <= 299 ? 'ok' : 'failed'));
    request.addEventListener('error', () => finish('failed'));
    request.addEventListener('timeout', () => finish('failed'));
    request.addEventListener('abort', () => finish('cancelled'));
    signal.addEventListener('abort', abort, { once: true });
    request.send(file);
  });
}

import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { sendFileBytes } from './send-file-bytes';

/** Records what the transfer does with its request, and lets the test answer it. */
class RecordingRequest extends EventTarget {
  static last: RecordingRequest;
  opened: [string, string] | null = null;
  headers: [string, string][] = [];
  withCredentials = false;
  body: unknown = null;
  status = 0;
  aborted = false;
  readonly upload = new EventTarget();

  constructor() {
    super();
    RecordingRequest.last = this;
  }
  open(method: string, url: string) {
    this.opened = [method, url];
  }
  setRequestHeader(name: string, value: string) {
    this.headers.push([name, value]);
  }
  send(body: unknown) {
    this.body = body;
  }
  abort() {
    this.aborted = true;
    this.dispatchEvent(new Event('abort'));
  }
  answer(status: number) {
    this.status = status;
    this.dispatchEvent(new Event('load'));
  }
  progress(loaded: number, total: number, lengthComputable = true) {
    this.upload.dispatchEvent(Object.assign(new Event('progress'), { loaded, total, lengthComputable }));
  }
}

const ticket = {
  uploadUrl: 'https://storage.test/put/k1?sig=abc',
  method: 'PUT',
  headers: { 'Content-Type': 'image/png', 'x-amz-meta-id': '7' },
};
const file = new File(['bytes'], 'a.png', { type: 'image/png' });

beforeEach(() => vi.stubGlobal('XMLHttpRequest', RecordingRequest));
afterEach(() => vi.unstubAllGlobals());

describe('sendFileBytes', () => {
  it('sends the raw file with exactly the ticket’s method and headers, without credentials', async () => {
    const progress = vi.fn();
    const sent = sendFileBytes(ticket, file, progress, new AbortController().signal);
    const request = RecordingRequest.last;
    expect(request.opened).toEqual(['PUT', ticket.uploadUrl]);
    expect(request.headers).toEqual([
      ['Content-Type', 'image/png'],
      ['x-amz-meta-id', '7'],
    ]);
    expect(request.withCredentials).toBe(false);
    expect(request.body).toBe(file);
    request.progress(2, 5);
    request.progress(0, 0);
    request.progress(3, 5, false);
    expect(progress.mock.calls).toEqual([[2, 5]]);
    request.answer(201);
    await expect(sent).resolves.toBe('ok');
  });

  it.each([
    [199, 'failed'],
    [200, 'ok'],
    [299, 'ok'],
    [300, 'failed'],
    [403, 'failed'],
    [500, 'failed'],
  ])('an answer with status %d ends as %s', async (status, outcome) => {
    const sent = sendFileBytes(ticket, file, vi.fn(), new AbortController().signal);
    RecordingRequest.last.answer(status);
    await expect(sent).resolves.toBe(outcome);
  });

  it('a network failure ends as failed', async () => {
    const sent = sendFileBytes(ticket, file, vi.fn(), new AbortController().signal);
    RecordingRequest.last.dispatchEvent(new Event('error'));
    await expect(sent).resolves.toBe('failed');
  });

  it('a cancel aborts the request; one raised before sends nothing', async () => {
    const cancel = new AbortController();
    const sent = sendFileBytes(ticket, file, vi.fn(), cancel.signal);
    const request = RecordingRequest.last;
    cancel.abort();
    expect(request.aborted).toBe(true);
    await expect(sent).resolves.toBe('cancelled');

    await expect(sendFileBytes(ticket, file, vi.fn(), cancel.signal)).resolves.toBe('cancelled');
    expect(RecordingRequest.last).toBe(request);
  });
});

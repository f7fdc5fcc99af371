import { init } from '@sentry/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { startErrorReporting } from './start-error-reporting';

vi.mock('@sentry/react', () => ({ init: vi.fn() }));

afterEach(() => vi.mocked(init).mockClear());

describe('error reporting', () => {
  it('starts with the production settings and the standard integrations, nothing filtered or sampled', async () => {
    await startErrorReporting('https://key@errors.example/1');
    expect(init).toHaveBeenCalledExactlyOnceWith({
      dsn: 'https://key@errors.example/1',
      environment: 'production',
      release: 'desktop-v0.13.1',
    });
  });

  it('starts nothing without a DSN', async () => {
    await startErrorReporting('');
    expect(init).not.toHaveBeenCalled();
  });
});

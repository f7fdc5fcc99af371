import * as Sentry from '@sentry/react';

/** Sends an unexpected error to the error-reporting service (a no-op until it is set up). */
export function reportError(error: unknown): void {
  Sentry.captureException(error);
}

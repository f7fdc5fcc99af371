import { captureException } from '@sentry/react';

/** Sends an unexpected error to the error-reporting service (a no-op while it is not started). */
export function reportError(error: unknown): void {
  captureException(error);
}

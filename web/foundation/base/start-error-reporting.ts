import { buildConfig } from './build-config';

/**
 * Starts error reporting with the SDK's standard browser integrations (global error and
 * rejection capture, breadcrumbs, linked causes, deduplication, request and culture
 * context, sessions). A build without a DSN sends nothing, so it does not even load the
 * SDK and keeps the boot small.
 */
export async function startErrorReporting(dsn: string = buildConfig.sentryDsn): Promise<void> {
  if (!dsn) return;
  const { init } = await import('@sentry/react');
  init({ dsn, environment: 'production', release: buildConfig.release });
}

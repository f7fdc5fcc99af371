// The package's own version, from outside the user interface's root.
// eslint-disable-next-line no-restricted-imports
import { version } from '../../../package.json';

/** Settings fixed when the user interface is built; nothing here changes at run time. */
export const buildConfig = {
  /** "host" or "host:port"; the page's own port, when it has one, wins over this one. */
  portalDomain: import.meta.env.VITE_PORTAL_DOMAIN || 'vellumdesk.localhost:8443',
  sentryDsn: import.meta.env.VITE_SENTRY_DSN ?? '',
  release: `desktop-v${version}`,
} as const;

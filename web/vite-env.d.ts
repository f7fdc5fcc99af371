/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** Domain under which every organisation portal and the app host live, optionally with a port. */
  readonly VITE_PORTAL_DOMAIN?: string;
  /** Sentry project key; empty means no error report is ever sent. */
  readonly VITE_SENTRY_DSN?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}

import { readStored, writeStored } from './safe-storage';

/**
 * Whether this browser was signed in when it last knew. Only a hint that lets the next start
 * fetch the application while the session is read; it holds no secret and decides nothing:
 * the server's answer does.
 */
export const SESSION_HINT_KEY = 'vellumdesk:signed-in';

export function readSessionHint(): boolean {
  return readStored(SESSION_HINT_KEY) === '1';
}

export function writeSessionHint(signedIn: boolean): void {
  if (readSessionHint() !== signedIn) writeStored(SESSION_HINT_KEY, signedIn ? '1' : '0');
}

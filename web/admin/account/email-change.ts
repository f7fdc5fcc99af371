/**
 * The two steps of changing one's e-mail address: `request` sends a code to the new address,
 * `confirm` takes that code. The field is locked while the code is awaited.
 */
export type EmailChangeStep = 'request' | 'confirm';

export interface EmailChangeState {
  step: EmailChangeStep;
  /** The address in the field, as typed. */
  email: string;
  code: string;
  error: string | null;
  sending: boolean;
}

export type EmailChangeEvent =
  | { type: 'typeEmail'; email: string }
  | { type: 'typeCode'; code: string }
  | { type: 'send' }
  | { type: 'failed'; message: string }
  | { type: 'codeSent' }
  | { type: 'changed' }
  | { type: 'cancel'; currentEmail: string };

export function initialEmailChange(currentEmail: string): EmailChangeState {
  return { step: 'request', email: currentEmail, code: '', error: null, sending: false };
}

export function emailChangeReducer(state: EmailChangeState, event: EmailChangeEvent): EmailChangeState {
  switch (event.type) {
    case 'typeEmail':
      return state.step === 'request' ? { ...state, email: event.email, error: null } : state;
    case 'typeCode':
      return state.step === 'confirm' ? { ...state, code: event.code, error: null } : state;
    case 'send':
      return { ...state, sending: true, error: null };
    case 'failed':
      return { ...state, sending: false, error: event.message };
    case 'codeSent':
      return { ...state, step: 'confirm', sending: false, error: null, code: '' };
    case 'changed':
      return { ...state, step: 'request', sending: false, error: null, code: '' };
    case 'cancel':
      return initialEmailChange(event.currentEmail);
  }
}

/** The address the request goes out with. */
export function newEmailOf(state: EmailChangeState): string {
  return state.email.trim();
}

/** "Save" sends a request only with a different address, in the request step, when idle. */
export function canRequestEmailChange(state: EmailChangeState, currentEmail: string): boolean {
  return state.step === 'request' && !state.sending && newEmailOf(state) !== currentEmail;
}

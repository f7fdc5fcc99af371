import { describe, expect, it } from 'vitest';
import {
  canRequestEmailChange,
  emailChangeReducer,
  initialEmailChange,
  type EmailChangeEvent,
  type EmailChangeState,
} from './email-change';

const CURRENT = 'ann@studio.test';

function run(...events: EmailChangeEvent[]): EmailChangeState {
  return events.reduce(emailChangeReducer, initialEmailChange(CURRENT));
}

const typed = (email: string): EmailChangeEvent => ({ type: 'typeEmail', email });

describe('the e-mail change', () => {
  it.each([
    { name: 'starts in request with the current address', events: [], step: 'request', email: CURRENT, code: '' },
    {
      name: 'a sent code moves to confirm',
      events: [typed('new@x.test'), { type: 'send' }, { type: 'codeSent' }],
      step: 'confirm',
      email: 'new@x.test',
      code: '',
    },
    {
      name: 'a refused request stays in request with its error',
      events: [typed('bad'), { type: 'send' }, { type: 'failed', message: 'No' }],
      step: 'request',
      email: 'bad',
      code: '',
      error: 'No',
    },
    {
      name: 'a wrong code stays in confirm and keeps the code',
      events: [
        typed('new@x.test'),
        { type: 'codeSent' },
        { type: 'typeCode', code: '111111' },
        { type: 'send' },
        { type: 'failed', message: 'Invalid code. Please try again.' },
      ],
      step: 'confirm',
      email: 'new@x.test',
      code: '111111',
      error: 'Invalid code. Please try again.',
    },
    {
      name: 'a change returns to request and clears the code',
      events: [
        typed('new@x.test'),
        { type: 'codeSent' },
        { type: 'typeCode', code: '123456' },
        { type: 'send' },
        { type: 'changed' },
      ],
      step: 'request',
      email: 'new@x.test',
      code: '',
    },
    {
      name: 'cancel puts the current address back and clears code and error',
      events: [
        typed('new@x.test'),
        { type: 'codeSent' },
        { type: 'typeCode', code: '12' },
        { type: 'failed', message: 'No' },
        { type: 'cancel', currentEmail: CURRENT },
      ],
      step: 'request',
      email: CURRENT,
      code: '',
    },
    {
      name: 'the address cannot be typed while a code is awaited',
      events: [typed('new@x.test'), { type: 'codeSent' }, typed('other@x.test')],
      step: 'confirm',
      email: 'new@x.test',
      code: '',
    },
  ] as const)('$name', ({ events, step, email, code, ...rest }) => {
    const state = run(...(events as readonly EmailChangeEvent[]));
    expect(state).toMatchObject({ step, email, code, sending: false, error: 'error' in rest ? rest.error : null });
  });

  it('typing clears the error', () => {
    expect(run({ type: 'failed', message: 'No' }, typed('x@y.test')).error).toBeNull();
    expect(
      run(typed('n@x.test'), { type: 'codeSent' }, { type: 'failed', message: 'No' }, { type: 'typeCode', code: '1' })
        .error,
    ).toBeNull();
  });

  it.each([
    { name: 'the current address', events: [], allowed: false },
    { name: 'the current address with spaces around it', events: [typed(`  ${CURRENT} `)], allowed: false },
    { name: 'another address', events: [typed('new@x.test')], allowed: true },
    { name: 'another address while sending', events: [typed('new@x.test'), { type: 'send' }], allowed: false },
    { name: 'another address in confirm', events: [typed('new@x.test'), { type: 'codeSent' }], allowed: false },
  ] as const)('"Save" with $name: $allowed', ({ events, allowed }) => {
    expect(canRequestEmailChange(run(...(events as readonly EmailChangeEvent[])), CURRENT)).toBe(allowed);
  });
});

import { describe, expect, it } from 'vitest';
import { formatMessage } from './format-message';

describe('formatMessage', () => {
  it.each([
    ['Enter the code we sent to {email}.', { email: 'ann@example.com' }, 'Enter the code we sent to ann@example.com.'],
    ['Enter the code we sent to {email}.', {}, 'Enter the code we sent to {email}.'],
    ['{count} files in {folder_2}', { count: 3, folder_2: 'Drafts' }, '3 files in Drafts'],
    ['{count} of {count}', { count: 0 }, '0 of 0'],
    ['{ email } and {e-mail} and {}', { email: 'x', 'e-mail': 'y' }, '{ email } and {e-mail} and {}'],
    ['{toString} {constructor}', {}, '{toString} {constructor}'],
    ['{a}', { a: '{b}', b: 'no' }, '{b}'],
    ['Price: {amount} $&', { amount: '$1' }, 'Price: $1 $&'],
  ])('%s with %o → %s', (text, values, expected) => {
    expect(formatMessage(text, values)).toBe(expected);
  });
});

import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { StorageUsageBar } from './storage-usage-bar';

const MiB = 1_048_576;
const GiB = 1_073_741_824;

afterEach(cleanup);

function fillOf() {
  const bar = screen.getByRole('progressbar');
  return {
    percent: Number(bar.getAttribute('aria-valuenow')),
    amber: bar.firstElementChild?.className.includes('amber'),
  };
}

describe('StorageUsageBar', () => {
  it.each([
    { used: 0, limit: 10 * GiB, locale: 'en', text: '0 MB / 10.0 GB', percent: 0, amber: false },
    { used: 512 * MiB, limit: 10 * GiB, locale: 'en', text: '512 MB / 10.0 GB', percent: 5, amber: false },
    { used: 2.5 * GiB, limit: 10 * GiB, locale: 'nl', text: '2,5 GB / 10,0 GB', percent: 25, amber: false },
    { used: 10 * GiB, limit: 10 * GiB, locale: 'en', text: '10.0 GB / 10.0 GB', percent: 100, amber: true },
    { used: 12 * GiB, limit: 10 * GiB, locale: 'en', text: '12.0 GB / 10.0 GB', percent: 100, amber: true },
    { used: 10 * GiB - 1, limit: 10 * GiB, locale: 'en', text: '10.0 GB / 10.0 GB', percent: 100, amber: false },
    { used: 0, limit: 0, locale: 'en', text: '0 MB / 0 MB', percent: 0, amber: true },
    { used: 5 * MiB, limit: 0, locale: 'en', text: '5 MB / 0 MB', percent: 100, amber: true },
  ] as const)(
    '$used of $limit reads "$text", $percent %, amber $amber',
    ({ used, limit, locale, text, percent, amber }) => {
      render(<StorageUsageBar usedBytes={used} limitBytes={limit} locale={locale} />);
      expect(screen.getByText(text)).toBeTruthy();
      expect(fillOf()).toEqual({ percent, amber });
    },
  );
});

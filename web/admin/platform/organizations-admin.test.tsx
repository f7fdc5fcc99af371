import { cleanup, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import { renderInPortal } from '@/testing/render-in-portal';
import { OrganizationsAdmin } from './organizations-admin';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  localStorage.clear();
});

it("keeps a row's actions menu in English for a Dutch-speaking administrator", async () => {
  localStorage.setItem('vellumdesk:locale', 'nl');
  vi.spyOn(apiClient, 'listOrganizations').mockResolvedValue([
    {
      id: 'o1',
      name: 'Studio North',
      slug: 'studio-north',
      ownerEmail: null,
      ownerInviteStatus: 'not_sent',
      storageUsageBytes: 0,
      storageLimitBytes: 10_737_418_240,
      storageLimitOverrideBytes: null,
    },
  ]);
  renderInPortal(<OrganizationsAdmin />);
  expect(await screen.findByRole('button', { name: 'Open actions menu' })).toBeTruthy();
  expect(screen.getByText('0 MB / 10.0 GB')).toBeTruthy();
});

import { cleanup, screen, waitFor } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import { Toaster } from 'sonner';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import { portalQueries } from '@/api/portal-queries';
import { createQueryClient } from '@/api/query-client';
import type { Branding } from '@/api/records/organization';
import { renderInPortal } from '@/testing/render-in-portal';
import { BrandingSection, MAX_LOGO_BYTES } from './branding-section';

const userEvent = userEventLibrary.setup({ pointerEventsCheck: 0 });

const NO_BRANDING: Branding = { primaryColor: null, logoUrl: null, logoFileName: null };
const TICKET = {
  uploadUrl: 'https://studio-north.vellumdesk.localhost/storage/k?signature=s',
  method: 'PUT',
  headers: { 'Content-Type': 'image/svg+xml' },
  storageKey: 'k',
};

function showPage(branding: Branding = NO_BRANDING) {
  vi.spyOn(apiClient, 'getOrganizationBranding').mockResolvedValue(branding);
  return renderInPortal(
    <>
      <Toaster />
      <BrandingSection />
    </>,
  );
}

function svgFile(bytes: number, name = 'mark.svg') {
  return new File(['x'.repeat(bytes)], name, { type: 'image/svg+xml' });
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

it('after a failed read shows nothing but the error toast, although the portal frame read no branding', async () => {
  vi.spyOn(apiClient, 'getOrganizationBranding').mockResolvedValue({ error: { code: 'internal_error' } });
  const queryClient = createQueryClient();
  queryClient.setDefaultOptions({ queries: { ...queryClient.getDefaultOptions().queries, retry: false } });
  // The frame takes the same failure for "no branding", as it must to keep the portal usable.
  await expect(queryClient.fetchQuery(portalQueries('en').portalBranding())).resolves.toBeNull();
  renderInPortal(
    <>
      <Toaster />
      <BrandingSection />
    </>,
    { queryClient },
  );
  expect(await screen.findByText('Something went wrong. Please try again.')).toBeTruthy();
  expect(screen.queryByLabelText('Brand color')).toBeNull();
  expect(screen.queryByRole('button', { name: 'Save color' })).toBeNull();
  expect(screen.queryByText('Click to upload or drag and drop')).toBeNull();
});

describe('the brand colour', () => {
  it('starts from the default without a stored colour', async () => {
    showPage();
    expect(await screen.findByLabelText('Brand color')).toHaveProperty('value', '#3D00A6');
    expect(screen.getByRole('button', { name: 'Pick brand color' }).style.backgroundColor.toLowerCase()).toBe(
      '#3d00a6',
    );
    expect(screen.queryByText('This color may be hard to see against light backgrounds.')).toBeNull();
  });

  it.each([
    ['3d00a6', true, false],
    ['#FFFF00', true, true],
    ['#3D00A', false, false],
    ['3D00A6F', false, false],
  ])('typing "%s": can save %s, low-contrast note %s', async (typed, valid, note) => {
    showPage();
    const field = await screen.findByLabelText('Brand color');
    await userEvent.clear(field);
    await userEvent.type(field, typed);
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Save color' }).disabled).toBe(!valid);
    expect(screen.queryByText('This color may be hard to see against light backgrounds.') !== null).toBe(note);
  });

  it('shows the error only once the field was left, and the swatch keeps the last valid colour', async () => {
    showPage({ ...NO_BRANDING, primaryColor: '#0F766E' });
    const field = await screen.findByLabelText('Brand color');
    await userEvent.clear(field);
    await userEvent.type(field, '#12');
    expect(screen.queryByText('Enter a valid hex color, like 3D00A6.')).toBeNull();
    await userEvent.tab();
    expect(screen.getByText('Enter a valid hex color, like 3D00A6.')).toBeTruthy();
    expect(field.getAttribute('aria-invalid')).toBe('true');
    expect(screen.getByRole('button', { name: 'Pick brand color' }).style.backgroundColor.toLowerCase()).toBe(
      '#0f766e',
    );
  });

  it('saves the normalised colour and shows a refusal under the button', async () => {
    const update = vi
      .spyOn(apiClient, 'updateOrganizationBranding')
      .mockResolvedValueOnce({ error: { code: 'invalid_color' } })
      .mockResolvedValueOnce({});
    showPage();
    const field = await screen.findByLabelText('Brand color');
    await userEvent.clear(field);
    await userEvent.type(field, ' 3d00a6 ');
    await userEvent.click(screen.getByRole('button', { name: 'Save color' }));
    expect(await screen.findByRole('alert')).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Save color' }));
    expect(await screen.findByText('Branding updated')).toBeTruthy();
    expect(update).toHaveBeenLastCalledWith({ primaryColor: '#3d00a6' });
  });
});

describe('the logo', () => {
  it.each([
    [MAX_LOGO_BYTES + 1, false],
    [MAX_LOGO_BYTES, true],
  ])('a file of %i bytes is sent: %s', async (bytes, sent) => {
    const ticket = vi.spyOn(apiClient, 'requestBrandingUploadUrl').mockResolvedValue(TICKET);
    const store = vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('{}', { status: 200 }));
    const confirm = vi.spyOn(apiClient, 'confirmBrandingUpload').mockResolvedValue({});
    showPage();
    await userEvent.upload(await screen.findByTestId('logo-file-input'), svgFile(bytes));
    if (sent) {
      expect(await screen.findByText('Logo updated')).toBeTruthy();
      expect(ticket).toHaveBeenCalledWith({ contentType: 'image/svg+xml', fileName: 'mark.svg' });
      expect(store).toHaveBeenCalledWith(
        TICKET.uploadUrl,
        expect.objectContaining({ method: 'PUT', headers: TICKET.headers }),
      );
      expect(confirm).toHaveBeenCalledWith({ contentType: 'image/svg+xml', fileName: 'mark.svg', storageKey: 'k' });
    } else {
      expect(await screen.findByText(/100 KB/)).toBeTruthy();
      expect(ticket).not.toHaveBeenCalled();
    }
  });

  it.each([
    [
      'storage refuses the bytes',
      () => Promise.resolve(new Response('', { status: 403 })),
      {},
      'Something went wrong. Please try again.',
    ],
    [
      'storage cannot be reached',
      () => Promise.reject(new TypeError('offline')),
      {},
      'Something went wrong. Please try again.',
    ],
    [
      'the server finds the SVG unsafe',
      () => Promise.resolve(new Response('{}')),
      { error: { code: 'unsafe_svg_content' } },
      "That SVG couldn't be safely uploaded.",
    ],
  ])('when %s the old logo stays and the page stays usable', async (_case, storage, confirmation, message) => {
    vi.spyOn(apiClient, 'requestBrandingUploadUrl').mockResolvedValue(TICKET);
    vi.spyOn(globalThis, 'fetch').mockImplementation(storage);
    vi.spyOn(apiClient, 'confirmBrandingUpload').mockResolvedValue(confirmation);
    showPage({
      primaryColor: null,
      logoUrl: 'https://studio-north.vellumdesk.localhost/logo',
      logoFileName: 'old.svg',
    });
    await userEvent.upload(await screen.findByTestId('logo-file-input'), svgFile(10));
    expect((await screen.findAllByText(message)).length).toBeGreaterThan(0);
    expect(screen.getByRole('img', { name: 'old.svg' })).toBeTruthy();
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Replace' }).disabled).toBe(false);
  });

  it('asks before removing and closes the question whatever the answer', async () => {
    const remove = vi.spyOn(apiClient, 'deleteBrandingAsset').mockResolvedValue({ error: { code: 'forbidden' } });
    showPage({ primaryColor: null, logoUrl: 'https://studio-north.vellumdesk.localhost/logo', logoFileName: null });
    expect(await screen.findByRole('img', { name: 'Current logo' })).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Delete logo' }));
    expect(
      await screen.findByText("The portal will fall back to Vellumdesk's default mark until a new one is uploaded."),
    ).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Remove' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(remove).toHaveBeenCalledTimes(1);
  });

  it('without a logo offers the drop box', async () => {
    showPage();
    expect(await screen.findByRole('button', { name: /Click to upload or drag and drop/ })).toBeTruthy();
  });
});

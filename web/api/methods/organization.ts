import type { NotRead } from '@/api/api-error';
import type { Membership } from '@/api/records/membership';
import type { Branding, CustomDomain, LogoUploadTicket, Organization } from '@/api/records/organization';
import type { Requester } from '@/api/request';

/** The signed-in user's organisation: membership, settings, storage, branding and domain. */
export function organizationMethods(request: Requester) {
  return {
    getMyMembership() {
      return request.json<Membership>('/api/portal/me');
    },
    getMyOrganization() {
      return request.json<Organization>('/api/portal/organization');
    },
    updateMyOrganization(fields: { name: string; slug: string }) {
      return request.json<NotRead>('/api/portal/organization', {
        method: 'PATCH',
        body: { name: fields.name, slug: fields.slug },
      });
    },
    requestStorageIncrease() {
      return request.json<NotRead>('/api/portal/organization/storage-increase-request', {
        method: 'POST',
      });
    },

    getOrganizationBranding() {
      return request.json<Branding>('/api/portal/branding');
    },
    /** `primaryColor`: "#" and six hexadecimal digits. */
    updateOrganizationBranding(fields: { primaryColor: string }) {
      return request.json<NotRead>('/api/portal/branding', {
        method: 'PATCH',
        body: { primaryColor: fields.primaryColor },
      });
    },
    requestBrandingUploadUrl(fields: { contentType: string; fileName: string }) {
      return request.json<LogoUploadTicket>('/api/portal/branding/logo/upload-url', {
        method: 'POST',
        body: { contentType: fields.contentType, fileName: fields.fileName },
      });
    },
    confirmBrandingUpload(fields: { contentType: string; fileName: string; storageKey: string }) {
      return request.json<NotRead>('/api/portal/branding/logo/upload-confirm', {
        method: 'POST',
        body: {
          contentType: fields.contentType,
          fileName: fields.fileName,
          storageKey: fields.storageKey,
        },
      });
    },
    deleteBrandingAsset() {
      return request.json<NotRead>('/api/portal/branding/logo', { method: 'DELETE' });
    },

    /** Null when no domain is connected. */
    getCustomDomain() {
      return request.json<CustomDomain | null>('/api/portal/custom-domain');
    },
    addCustomDomain(hostname: string) {
      return request.json<NotRead>('/api/portal/custom-domain', {
        method: 'POST',
        body: { hostname },
      });
    },
    recheckCustomDomain() {
      return request.json<NotRead>('/api/portal/custom-domain/recheck', { method: 'POST' });
    },
    removeCustomDomain() {
      return request.json<NotRead>('/api/portal/custom-domain', { method: 'DELETE' });
    },
  };
}

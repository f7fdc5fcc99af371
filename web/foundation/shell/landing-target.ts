export interface LandingOrganization {
  id: string;
  slug: string;
}

/**
 * The organisation the app host's landing binds at once: none for a platform administrator;
 * the only one; else the active one; else none (the user chooses).
 */
export function landingTargetSlug(
  user: { role?: string | null },
  activeOrganizationId: string | null | undefined,
  organizations: readonly LandingOrganization[] | undefined,
): string | null {
  if (user.role === 'superadmin' || !organizations) return null;
  if (organizations.length === 1) return organizations[0]!.slug;
  return organizations.find((organization) => organization.id === activeOrganizationId)?.slug ?? null;
}

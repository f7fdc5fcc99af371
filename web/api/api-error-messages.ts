import type { Locale } from '@/foundation/base/locale';
import type { ApiError } from './api-error';
import { formatStorageSize } from './storage-size';

type MessageText = string | ((error: ApiError) => string);

/** The limit an error names, written for the locale. */
const limit = (error: ApiError, locale: Locale) => formatStorageSize(error.limitBytes ?? 0, locale);

/**
 * The texts of every error code the server may answer with, in both languages. The table is
 * closed: a code outside it breaks the server contract.
 */
export const API_ERROR_MESSAGES = {
  admin_not_found: {
    en: 'This organization has no Admin to invite.',
    nl: 'Deze organisatie heeft geen Beheerder om uit te nodigen.',
  },
  already_archived: {
    en: 'This item has already been archived.',
    nl: 'Dit item is al gearchiveerd.',
  },
  already_member: {
    en: ({ clientName }) =>
      clientName ? `Already a member of ${clientName}.` : 'This person is already a member of the organization.',
    nl: ({ clientName }) => (clientName ? `Al lid van ${clientName}.` : 'Deze persoon is al lid van de organisatie.'),
  },
  bot_check_failed: {
    en: "That check didn't pass — please try again.",
    nl: 'Die controle is niet gelukt — probeer het opnieuw.',
  },
  cannot_edit_admin_permissions: {
    en: "Admin permissions can't be changed here.",
    nl: 'Rechten van Beheerders kunnen hier niet worden gewijzigd.',
  },
  cannot_modify_home_folder: {
    en: "The Home folder can't be renamed, moved, or archived.",
    nl: 'De Home-map kan niet worden hernoemd, verplaatst of gearchiveerd.',
  },
  cannot_move_into_own_descendant: {
    en: "A folder can't be moved into its own subfolder.",
    nl: 'Een map kan niet worden verplaatst naar zijn eigen submap.',
  },
  client_not_found: {
    en: 'That client could not be found.',
    nl: 'Die klant kon niet worden gevonden.',
  },
  comment_not_found: {
    en: 'That comment no longer exists.',
    nl: 'Die reactie bestaat niet meer.',
  },
  content_type_mismatch: {
    en: "That file's type doesn't match what was uploaded — try again.",
    nl: 'Het type van dat bestand komt niet overeen met wat er is geüpload — probeer het opnieuw.',
  },
  file_not_found: {
    en: 'That file no longer exists.',
    nl: 'Dat bestand bestaat niet meer.',
  },
  file_too_large: {
    en: 'That file is larger than the 500 MB limit.',
    nl: 'Dat bestand is groter dan de limiet van 500 MB.',
  },
  file_version_not_found: {
    en: 'That file version no longer exists.',
    nl: 'Die bestandsversie bestaat niet meer.',
  },
  folder_not_found: {
    en: 'That folder no longer exists.',
    nl: 'Die map bestaat niet meer.',
  },
  folder_requires_project: {
    en: 'Files need to be inside a project — create one first.',
    nl: 'Bestanden moeten in een project staan — maak er eerst een aan.',
  },
  forbidden: {
    en: "You don't have permission to do that.",
    nl: 'Je hebt geen rechten om dit te doen.',
  },
  hostname_unavailable: {
    en: "That domain can't be used.",
    nl: 'Dat domein kan niet worden gebruikt.',
  },
  internal_error: {
    en: 'Something went wrong. Please try again.',
    nl: 'Er is iets misgegaan. Probeer het opnieuw.',
  },
  invalid_color: {
    en: 'Enter a valid hex color.',
    nl: 'Voer een geldige hexkleur in.',
  },
  invalid_email: {
    en: 'Enter a valid email address.',
    nl: 'Voer een geldig e-mailadres in.',
  },
  invalid_hostname: {
    en: 'Enter a valid domain name.',
    nl: 'Voer een geldige domeinnaam in.',
  },
  invalid_input: {
    en: "That input isn't valid.",
    nl: 'Die invoer is niet geldig.',
  },
  invalid_key: {
    en: 'That link is no longer valid.',
    nl: 'Die link is niet meer geldig.',
  },
  invalid_name: {
    en: 'Enter a valid name.',
    nl: 'Voer een geldige naam in.',
  },
  invalid_or_expired_token: {
    en: 'That link has expired.',
    nl: 'Die link is verlopen.',
  },
  invalid_review_transition: {
    en: "That action can't be done from this Version's current review status.",
    nl: 'Die actie kan niet worden uitgevoerd vanuit de huidige reviewstatus van deze versie.',
  },
  invalid_slug: {
    en: 'Slugs must be 3-63 characters long and contain only lowercase letters, numbers, and hyphens.',
    nl: 'Slugs moeten 3-63 tekens lang zijn en mogen alleen kleine letters, cijfers en koppeltekens bevatten.',
  },
  logo_too_large: {
    en: 'That file is larger than the 100 KB limit.',
    nl: 'Dat bestand is groter dan de limiet van 100 KB.',
  },
  member_not_found: {
    en: 'That member could not be found.',
    nl: 'Dat lid kon niet worden gevonden.',
  },
  name_conflict: {
    en: 'A file with this name already exists in that folder.',
    nl: 'Er bestaat al een bestand met deze naam in die map.',
  },
  name_taken: {
    en: 'That name is already taken.',
    nl: 'Die naam is al in gebruik.',
  },
  no_admin: {
    en: 'This organization has no Admin to log in as.',
    nl: 'Deze organisatie heeft geen Beheerder om als in te loggen.',
  },
  not_archived: {
    en: "This item hasn't been archived.",
    nl: 'Dit item is niet gearchiveerd.',
  },
  not_found: {
    en: 'Not found.',
    nl: 'Niet gevonden.',
  },
  organization_already_has_domain: {
    en: 'This organization already has a custom domain connected.',
    nl: 'Deze organisatie heeft al een aangepast domein gekoppeld.',
  },
  organization_not_found: {
    en: 'That organization could not be found.',
    nl: 'Die organisatie kon niet worden gevonden.',
  },
  parent_folder_not_found: {
    en: 'The parent folder no longer exists.',
    nl: 'De bovenliggende map bestaat niet meer.',
  },
  preflight_file_too_large: {
    en: (error) => `That file is larger than the ${limit(error, 'en')} Preflight limit.`,
    nl: (error) => `Dat bestand is groter dan de limiet van ${limit(error, 'nl')} voor Preflight.`,
  },
  preflight_unsupported_file_type: {
    en: "That file type isn't supported by Preflight.",
    nl: 'Dat bestandstype wordt niet ondersteund door Preflight.',
  },
  project_not_found: {
    en: 'That project could not be found.',
    nl: 'Dat project kon niet worden gevonden.',
  },
  rate_limited: {
    en: 'Too many attempts — please try again later.',
    nl: 'Te veel pogingen — probeer het later opnieuw.',
  },
  review_requires_comment: {
    en: 'Leave a comment explaining what needs to change first.',
    nl: 'Plaats eerst een reactie waarin je uitlegt wat er moet veranderen.',
  },
  slug_taken: {
    en: 'That slug is already in use.',
    nl: 'Die slug is al in gebruik.',
  },
  storage_limit_exceeded: {
    en: (error) => `This organization has reached its ${limit(error, 'en')} storage limit.`,
    nl: (error) => `Deze organisatie heeft de opslaglimiet van ${limit(error, 'nl')} bereikt.`,
  },
  thread_not_found: {
    en: 'That comment thread no longer exists.',
    nl: 'Die reactiethread bestaat niet meer.',
  },
  unauthorized: {
    en: 'Please sign in again.',
    nl: 'Log opnieuw in.',
  },
  unsafe_svg_content: {
    en: "That SVG couldn't be safely uploaded.",
    nl: 'Die SVG kon niet veilig worden geüpload.',
  },
  unsupported_file_type: {
    en: "That file type isn't supported.",
    nl: 'Dat bestandstype wordt niet ondersteund.',
  },
  upload_not_found: {
    en: 'That upload session has expired — try again.',
    nl: 'Die uploadsessie is verlopen — probeer het opnieuw.',
  },
  verification_failed: {
    en: 'Verification failed — check your DNS records and try again.',
    nl: 'Verificatie mislukt — controleer je DNS-records en probeer het opnieuw.',
  },
  version_not_commentable: {
    en: "Comments aren't supported on this file type.",
    nl: 'Reacties worden niet ondersteund voor dit bestandstype.',
  },
  version_not_pinnable: {
    en: 'Pinned comments are only supported on PDFs and images.',
    nl: "Vastgezette reacties worden alleen ondersteund voor PDF's en afbeeldingen.",
  },
} as const satisfies Record<string, Record<Locale, MessageText>>;

export type ApiErrorCode = keyof typeof API_ERROR_MESSAGES;

export const API_ERROR_CODES = Object.keys(API_ERROR_MESSAGES) as ApiErrorCode[];

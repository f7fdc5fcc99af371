import type { Dictionary } from '@/foundation/base/use-t';

export const filePageEn = {
  loadingPreview: 'Loading preview...',
  loadingVersions: 'Loading versions...',
  noActiveVersions: 'No active versions.',
  versionsFailed: "The versions of this file couldn't be loaded.",
  notAvailableTitle: 'Not available',
  notAvailableText: "This file isn't available. It may have been moved, deleted, or you may not have access.",
  failedTitle: 'Something went wrong',
  failedText: "We couldn't load this. Check your connection and try again.",
  tryAgain: 'Try again',
  backToFiles: 'Back to files',
  close: 'Close',
};

export const filePageNl: Dictionary<typeof filePageEn> = {
  loadingPreview: 'Preview laden...',
  loadingVersions: 'Versies laden...',
  noActiveVersions: 'Geen actieve versies.',
  versionsFailed: 'De versies van dit bestand konden niet worden geladen.',
  notAvailableTitle: 'Niet beschikbaar',
  notAvailableText:
    'Dit bestand is niet beschikbaar. Het is mogelijk verplaatst, verwijderd, of je hebt er geen toegang toe.',
  failedTitle: 'Er is iets misgegaan',
  failedText: 'We konden dit niet laden. Controleer je verbinding en probeer het opnieuw.',
  tryAgain: 'Opnieuw proberen',
  backToFiles: 'Terug naar bestanden',
  close: 'Sluiten',
};

/** Words both share dialogs use. */
export const shareButtonsEn = {
  cancel: 'Cancel',
  share: 'Share',
  sharing: 'Sharing…',
  unreachable: 'Sharing failed. Check your connection and try again.',
};
export const shareButtonsNl = {
  cancel: 'Annuleren',
  share: 'Delen',
  sharing: 'Bezig met delen…',
  unreachable: 'Delen is mislukt. Controleer je verbinding en probeer het opnieuw.',
};

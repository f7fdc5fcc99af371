/** The upload card's texts, also used for the summary notice its controller shows. */
export const uploadCardEn = {
  cancel: 'Cancel',
  toggleDetails: 'Toggle upload details',
  uploading: 'Uploading {loaded} / {total}',
  oneUploaded: '{fileName} uploaded',
  manyUploaded: '{count} files uploaded',
  queued: 'Waiting to upload',
};
export const uploadCardNl = {
  cancel: 'Annuleren',
  toggleDetails: 'Uploaddetails in-/uitklappen',
  uploading: '{loaded} / {total} uploaden',
  oneUploaded: '{fileName} geüpload',
  manyUploaded: '{count} bestanden geüpload',
  queued: 'Wacht op upload',
};

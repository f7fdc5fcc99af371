import { formatMessage } from '@/foundation/base/format-message';
import type { FolderUploadReport } from './folder-upload-run';

export const folderUploadEn = {
  emptyFolder: 'That folder is empty — nothing to upload.',
  uploadFailed: 'Something went wrong uploading this folder — some items may be missing.',
  skippedOne: ' was skipped because it already exists.',
  skippedMany: '{count} items were skipped because they already exist: {names}',
  blockedOne: " is a protected folder and can't be overwritten.",
  blockedMany: "{count} folders are protected and couldn't be overwritten: {names}",
  failedOne: " couldn't be created.",
  failedMany: "{count} folders couldn't be created: {names}",
  overwriteTitle: ' already exists — overwrite it?',
  overwriteDescription:
    "Everything currently inside it will be archived, then replaced with the dropped folder's contents. This can't be undone.",
  cancel: 'Cancel',
  overwrite: 'Overwrite',
};

export type FolderUploadTexts = typeof folderUploadEn;

export const folderUploadNl: FolderUploadTexts = {
  emptyFolder: 'Die map is leeg — er valt niets te uploaden.',
  uploadFailed: 'Er is iets misgegaan bij het uploaden van deze map — mogelijk ontbreken items.',
  skippedOne: ' is overgeslagen omdat het al bestaat.',
  skippedMany: '{count} items zijn overgeslagen omdat ze al bestaan: {names}',
  blockedOne: ' is een beschermde map en kan niet worden overschreven.',
  blockedMany: '{count} mappen zijn beschermd en konden niet worden overschreven: {names}',
  failedOne: ' kon niet worden aangemaakt.',
  failedMany: '{count} mappen konden niet worden aangemaakt: {names}',
  overwriteTitle: ' bestaat al — overschrijven?',
  overwriteDescription:
    'Alles wat er momenteel in staat wordt gearchiveerd en daarna vervangen door de inhoud van de gesleepte map. Dit kan niet ongedaan worden gemaakt.',
  cancel: 'Annuleren',
  overwrite: 'Overschrijven',
};

const NAMES_SHOWN = 5;

/** A name as the notices and the overwrite question quote it. */
export const quoted = (name: string) => `"${name}"`;

function namesOf(names: readonly string[]): string {
  const shown = names.slice(0, NAMES_SHOWN).join(', ');
  return names.length > NAMES_SHOWN ? `${shown}, …` : shown;
}

function notice(names: readonly string[], one: string, many: string): string[] {
  if (names.length === 0) return [];
  if (names.length === 1) return [quoted(names[0]!) + one];
  return [formatMessage(many, { count: names.length, names: namesOf(names) })];
}

/** One error notice per kind of problem the run met, in the order skipped, protected, failed. */
export function reportNotices(report: FolderUploadReport, t: FolderUploadTexts): string[] {
  return [
    ...notice([...report.skippedFiles, ...report.skippedFolders], t.skippedOne, t.skippedMany),
    ...notice(report.blockedFolders, t.blockedOne, t.blockedMany),
    ...notice(report.failedFolders, t.failedOne, t.failedMany),
  ];
}

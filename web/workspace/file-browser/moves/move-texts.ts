import { useT, type Dictionary } from '@/foundation/base/use-t';

const en = {
  moveTitle: 'Move {name}',
  home: 'Home',
  location: 'Location',
  loading: 'Loading...',
  noFolders: 'No folders here',
  moveHere: 'Move here',
  moving: 'Moving...',
  cancel: 'Cancel',
  destinationFolders: 'Folders',
  replacedButNotMoved: '{matchName} was removed, but moving {targetName} there failed — please try again.',
  keepBothFailed:
    '{name} couldn\'t be moved — if it was already renamed to "{uniqueName}", check its current location before trying again.',
  replaceByDropFailed: 'Moving {name} failed — please try again.',
  fileNotAtTopLevel: "{name} can't be moved here — files live in a project's folders.",
  // Dragging
  dragHandle: 'Drag {name}',
  dragInstructions:
    'To move this row, press Space or Enter. Use the arrow keys to choose a folder or a crumb of the path, then press Space or Enter to drop it there, or Escape to cancel.',
  pickedUp: 'Picked up {name}.',
  overTarget: '{name} is over {target}.',
  overNothing: '{name} is no longer over a folder.',
  droppedOn: '{name} was dropped on {target}.',
  droppedNowhere: '{name} was put back.',
  dragCancelled: 'Moving {name} was cancelled.',
};

const nl: Dictionary<typeof en> = {
  moveTitle: '{name} verplaatsen',
  home: 'Home',
  location: 'Locatie',
  loading: 'Laden...',
  noFolders: 'Geen mappen hier',
  moveHere: 'Hierheen verplaatsen',
  moving: 'Bezig met verplaatsen...',
  cancel: 'Annuleren',
  destinationFolders: 'Mappen',
  replacedButNotMoved:
    '{matchName} is verwijderd, maar het verplaatsen van {targetName} daarheen is mislukt — probeer het opnieuw.',
  keepBothFailed:
    '{name} kon niet worden verplaatst — als het al was hernoemd naar "{uniqueName}", controleer dan de huidige locatie voordat je het opnieuw probeert.',
  replaceByDropFailed: 'Verplaatsen van {name} is mislukt — probeer het opnieuw.',
  fileNotAtTopLevel: '{name} kan hier niet naartoe worden verplaatst — bestanden staan in de mappen van een project.',
  dragHandle: '{name} slepen',
  dragInstructions:
    'Druk op Spatie of Enter om deze rij te verplaatsen. Kies met de pijltjestoetsen een map of een kruimel van het pad en druk opnieuw op Spatie of Enter om hem daar neer te zetten, of op Escape om te annuleren.',
  pickedUp: '{name} opgepakt.',
  overTarget: '{name} is boven {target}.',
  overNothing: '{name} is niet meer boven een map.',
  droppedOn: '{name} is neergezet op {target}.',
  droppedNowhere: '{name} is teruggezet.',
  dragCancelled: 'Verplaatsen van {name} is geannuleerd.',
};

export type MoveTexts = Dictionary<typeof en>;

/** The texts of moving rows, by dialog and by dragging, in the current language. */
export function useMoveTexts(): MoveTexts {
  return useT(en, nl);
}

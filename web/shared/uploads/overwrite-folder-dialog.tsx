import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';
import { quoted, type FolderUploadTexts } from './folder-upload-texts';

/** A waiting question whether an existing folder may be overwritten. */
export interface OverwriteQuestion {
  id: string;
  folderName: string;
  answer: (overwrite: boolean) => void;
}

/** Asks the first waiting question; closing the dialog without confirming declines. */
export function OverwriteFolderDialog({
  question,
  texts,
}: {
  question: OverwriteQuestion | undefined;
  texts: FolderUploadTexts;
}) {
  return (
    <Dialog open={question !== undefined} onOpenChange={(open) => !open && question?.answer(false)}>
      {question && (
        <DialogContent key={question.id}>
          <DialogHeader>
            <DialogTitle>{quoted(question.folderName) + texts.overwriteTitle}</DialogTitle>
            <DialogDescription>{texts.overwriteDescription}</DialogDescription>
          </DialogHeader>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => question.answer(false)}>
              {texts.cancel}
            </Button>
            <Button type="button" variant="destructive" onClick={() => question.answer(true)}>
              {texts.overwrite}
            </Button>
          </DialogFooter>
        </DialogContent>
      )}
    </Dialog>
  );
}

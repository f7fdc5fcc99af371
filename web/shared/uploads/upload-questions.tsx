import { createContext, useContext, useSyncExternalStore, type ReactNode } from 'react';
import { useT } from '@/foundation/base/use-t';
import { folderUploadEn, folderUploadNl } from './folder-upload-texts';
import { conflictOptionsEn, conflictOptionsNl, NameConflictDialog } from './name-conflict-dialog';
import { OverwriteFolderDialog, type OverwriteQuestion } from './overwrite-folder-dialog';
import type { UploadConflict } from './upload-conflict-resolver';

/** A question an upload waits on: a taken file name, or whether a folder may be overwritten. */
export type UploadQuestion =
  { kind: 'name-conflict'; conflict: UploadConflict } | { kind: 'overwrite-folder'; question: OverwriteQuestion };

/**
 * The questions uploads wait on, in arrival order, asked one at a time. They live beside the
 * queues, not in the screen that started the upload: leaving a screen does not cancel its
 * uploads, so it must not drop a question (and the rest of its batch) either.
 */
export class UploadQuestions {
  private waiting: readonly UploadQuestion[] = [];
  private readonly listeners = new Set<() => void>();

  readonly subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly getSnapshot = (): readonly UploadQuestion[] => this.waiting;

  add(question: UploadQuestion): void {
    this.update([...this.waiting, question]);
  }

  remove(question: UploadQuestion): void {
    this.update(this.waiting.filter((entry) => entry !== question));
  }

  private update(waiting: readonly UploadQuestion[]): void {
    this.waiting = waiting;
    this.listeners.forEach((listener) => listener());
  }
}

/** The application's questions; a test gives each render its own. */
export const appUploadQuestions = new UploadQuestions();

const UploadQuestionsContext = createContext<UploadQuestions>(appUploadQuestions);

export function UploadQuestionsProvider({ questions, children }: { questions: UploadQuestions; children: ReactNode }) {
  return <UploadQuestionsContext.Provider value={questions}>{children}</UploadQuestionsContext.Provider>;
}

export function useUploadQuestions(): UploadQuestions {
  return useContext(UploadQuestionsContext);
}

/**
 * Asks the first waiting upload question. Mounted once at the root, beside the upload card, so
 * that a question outlives the screen whose upload asked it.
 */
export function UploadQuestionDialogs() {
  const questions = useUploadQuestions();
  const waiting = useSyncExternalStore(questions.subscribe, questions.getSnapshot);
  const labels = useT(conflictOptionsEn, conflictOptionsNl);
  const folderTexts = useT(folderUploadEn, folderUploadNl);
  const first = waiting[0];
  return (
    <>
      <NameConflictDialog conflict={first?.kind === 'name-conflict' ? first.conflict : undefined} labels={labels} />
      <OverwriteFolderDialog
        question={first?.kind === 'overwrite-folder' ? first.question : undefined}
        texts={folderTexts}
      />
    </>
  );
}

import { useCallback, useRef, useState } from 'react';
import { NameConflictDialog, type NameConflictQuestion } from '@/shared/uploads/name-conflict-dialog';
import type { ConflictChoice } from '@/shared/uploads/upload-conflict-resolver';
import { useBrowserTexts } from '@/workspace/file-browser/browser-texts';

/** What a moved file's clash can be answered with: Replace (preselected) or Keep both. */
export type MoveClashChoice = Extract<ConflictChoice, 'replace' | 'keep-both'>;
const MOVE_OPTIONS: readonly MoveClashChoice[] = ['replace', 'keep-both'];

/**
 * The question put when a moved file meets a file of its name: `ask` opens the name-conflict
 * dialog and settles with the choice, or null when the dialog is dismissed. One question at a
 * time; asking again answers the open one with null.
 */
export function useMoveClashQuestion() {
  const texts = useBrowserTexts();
  const [question, setQuestion] = useState<NameConflictQuestion | undefined>(undefined);
  const pending = useRef<((choice: MoveClashChoice | null) => void) | null>(null);
  const asked = useRef(0);

  const ask = useCallback((fileName: string) => {
    pending.current?.(null);
    asked.current += 1;
    return new Promise<MoveClashChoice | null>((resolve) => {
      const settle = (choice: MoveClashChoice | null) => {
        if (pending.current !== settle) return;
        pending.current = null;
        setQuestion(undefined);
        resolve(choice);
      };
      pending.current = settle;
      setQuestion({
        id: `move-clash-${asked.current}`,
        file: { name: fileName },
        options: MOVE_OPTIONS,
        choose: (choice) => settle(choice === 'replace' || choice === 'keep-both' ? choice : null),
      });
    });
  }, []);

  const dialog = <NameConflictDialog conflict={question} labels={texts} />;
  return { ask, dialog };
}

import { useEffect, useSyncExternalStore } from 'react';
import { appUploadActivity, type UploadActivity } from './upload-activity';
import { useUploadQuestions } from './upload-questions';

/**
 * Asks before the page is closed or reloaded while uploads run or wait on a question: leaving
 * would drop them. The browser asks in its own words; the desktop window's close request runs
 * the same check.
 */
export function UploadLeaveGuard({ activity = appUploadActivity }: { activity?: UploadActivity }) {
  const questions = useUploadQuestions();
  const uploading = useSyncExternalStore(activity.subscribe, activity.isBusy);
  const asking = useSyncExternalStore(questions.subscribe, questions.getSnapshot).length > 0;
  const guarded = uploading || asking;
  useEffect(() => {
    if (!guarded) return;
    const ask = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      // Older engines ask only when a return value is set; none of them shows it.
      event.returnValue = 'Uploads are still running.';
    };
    window.addEventListener('beforeunload', ask);
    return () => window.removeEventListener('beforeunload', ask);
  }, [guarded]);
  return null;
}

import { act, cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { UploadActivity } from './upload-activity';
import type { UploadOutcome } from './upload-item';
import { newUploadItem } from './upload-item';
import { UploadLeaveGuard } from './upload-leave-guard';
import { UploadQuestions, UploadQuestionsProvider } from './upload-questions';
import { UploadQueue } from './upload-queue';

afterEach(cleanup);

/** Whether leaving the page now would ask first. */
function leavingAsks(): boolean {
  const event = new Event('beforeunload', { cancelable: true });
  window.dispatchEvent(event);
  return event.defaultPrevented;
}

function renderGuard() {
  const activity = new UploadActivity();
  const questions = new UploadQuestions();
  render(
    <UploadQuestionsProvider questions={questions}>
      <UploadLeaveGuard activity={activity} />
    </UploadQuestionsProvider>,
  );
  return { activity, questions };
}

describe('leaving the page while uploads run', () => {
  it("asks from a queue's first item until its batch has drained", async () => {
    const { activity } = renderGuard();
    const uploads: ((outcome: UploadOutcome) => void)[] = [];
    const noCard = { setActive: () => {}, setQueued: () => {}, succeed: () => {}, dismiss: () => {} };
    const queue = new UploadQueue({
      invalidateFolderContents: () => {},
      invalidateFileVersions: () => {},
      locale: () => 'en',
      uploadOne: () => new Promise((resolve) => uploads.push(resolve)),
      makeCardController: () => noCard,
      activity,
    });
    expect(leavingAsks()).toBe(false);
    act(() => queue.enqueue([newUploadItem(new File(['x'], 'a.pdf')), newUploadItem(new File(['y'], 'b.pdf'))]));
    expect(leavingAsks()).toBe(true);
    await act(async () => uploads[0]!({ status: 'cancelled' }));
    expect(leavingAsks()).toBe(true);
    await act(async () => uploads[1]!({ status: 'cancelled' }));
    expect(leavingAsks()).toBe(false);
  });

  it('asks while an upload waits on a question, and not once it is answered', () => {
    const { questions } = renderGuard();
    const waiting = {
      kind: 'overwrite-folder',
      question: { id: 'q1', folderName: 'Shoot', answer: () => {} },
    } as const;
    act(() => questions.add(waiting));
    expect(leavingAsks()).toBe(true);
    act(() => questions.remove(waiting));
    expect(leavingAsks()).toBe(false);
  });
});

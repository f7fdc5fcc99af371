import { toast } from 'sonner';
import { reportError } from '@/foundation/base/error-reporting';
import type { CheckAnswer } from '@/foundation/base/update-checker';

/** Every notice of the manual check replaces the one before it. */
export const UPDATE_TOAST_ID = 'desktop-update-check';

interface ManualCheckInput {
  updateReady: boolean;
  checkNow: (onDownload?: () => void) => Promise<CheckAnswer>;
  restart: () => Promise<void>;
}

function showUpdateReady(restart: () => Promise<void>): void {
  toast.success('Update ready', {
    id: UPDATE_TOAST_ID,
    action: { label: 'Restart', onClick: () => void restart() },
  });
}

/** "Check for updates" from the user menu, with its notices (English only, like the entry). */
export async function runManualUpdateCheck({ updateReady, checkNow, restart }: ManualCheckInput): Promise<void> {
  if (updateReady) {
    showUpdateReady(restart);
    return;
  }
  toast.loading('Checking for updates…', { id: UPDATE_TOAST_ID });
  try {
    const answer = await checkNow(() => toast.loading('Downloading update…', { id: UPDATE_TOAST_ID }));
    if (answer === 'ready') showUpdateReady(restart);
    else toast.success("You're up to date", { id: UPDATE_TOAST_ID });
  } catch (error) {
    console.error('Desktop update check failed:', error);
    reportError(error);
    toast.error("Couldn't check for updates", { id: UPDATE_TOAST_ID });
  }
}

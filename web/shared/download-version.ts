import { toast } from 'sonner';
import { apiClient } from '@/api/api-client';
import { runServerCall } from '@/api/run-server-call';
import type { Locale } from '@/foundation/base/locale';
import { isWebAddress } from './web-address';

/**
 * Downloads a version: its address is asked for afresh every time (a signed address expires) and
 * opened in a new window when it is a web address. A failure shows as an error toast.
 */
export async function downloadVersion(versionId: string, locale: Locale): Promise<void> {
  const outcome = await runServerCall(() => apiClient.getFileVersionDownloadUrl(versionId), locale);
  if (!outcome.ok) {
    toast.error(outcome.message);
    return;
  }
  if (isWebAddress(outcome.value.url)) window.open(outcome.value.url, '_blank', 'noopener,noreferrer');
}

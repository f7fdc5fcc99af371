import { StarIcon } from 'lucide-react';
import type { MouseEvent } from 'react';
import { apiClient } from '@/api/api-client';
import { useT } from '@/foundation/base/use-t';
import { useServerAction } from '@/shared/use-server-action';
import { cn } from '@/ui/cn';

const en = { star: 'Star this client', unstar: 'Unstar this client' };
const nl = { star: 'Deze klant markeren', unstar: 'Markering voor deze klant verwijderen' };

export function StarToggle({
  clientId,
  starred,
  size = 'small',
  className,
}: {
  clientId: string;
  starred: boolean;
  size?: 'small' | 'large';
  className?: string;
}) {
  const t = useT(en, nl);
  const star = useServerAction('starClient', { failure: 'toast' });
  const unstar = useServerAction('unstarClient', { failure: 'toast' });
  const sending = star.sending || unstar.sending;

  const toggle = async (event: MouseEvent) => {
    // The toggle sits on rows and links that open the client.
    event.preventDefault();
    event.stopPropagation();
    if (sending) return;
    if (starred) await unstar.run(() => apiClient.unstarClient(clientId));
    else await star.run(() => apiClient.starClient(clientId));
  };

  return (
    <button
      type="button"
      aria-label={starred ? t.unstar : t.star}
      aria-pressed={starred}
      disabled={sending}
      onClick={(event) => void toggle(event)}
      className={cn(
        'inline-flex shrink-0 cursor-pointer items-center justify-center rounded-sm text-muted-foreground hover:text-foreground focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none disabled:opacity-50',
        size === 'large' ? 'size-8' : 'size-6',
        className,
      )}
    >
      <StarIcon className={cn(size === 'large' ? 'size-5' : 'size-4', starred && 'fill-amber-400 text-amber-400')} />
    </button>
  );
}

import { Avatar, AvatarFallback } from '@/ui/avatar';
import { cn } from '@/ui/cn';

/** The first character of the trimmed name, else of the email, upper-cased. */
export function avatarLetter(name: string | null | undefined, email: string): string {
  const source = name?.trim() || email.trim();
  return (Array.from(source)[0] ?? '?').toUpperCase();
}

export function UserAvatar({ name, email, className }: { name?: string | null; email: string; className?: string }) {
  return (
    <Avatar aria-hidden="true" className={cn('ring-2 ring-background', className)}>
      <AvatarFallback>{avatarLetter(name, email)}</AvatarFallback>
    </Avatar>
  );
}

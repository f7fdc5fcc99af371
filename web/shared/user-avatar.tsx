import { cn } from '../ui/cn';

/** The first character of the trimmed name, else of the email, upper-cased. */
export function avatarLetter(name: string | null | undefined, email: string): string {
  const source = name?.trim() || email.trim();
  return (Array.from(source)[0] ?? '?').toUpperCase();
}

export function UserAvatar({ name, email, className }: { name?: string | null; email: string; className?: string }) {
  return (
    <span
      aria-hidden="true"
      className={cn(
        'inline-flex size-8 shrink-0 items-center justify-center rounded-full bg-primary text-xs font-semibold text-primary-foreground ring-2 ring-background',
        className,
      )}
    >
      {avatarLetter(name, email)}
    </span>
  );
}

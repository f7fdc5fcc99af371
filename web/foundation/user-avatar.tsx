import { cn } from '../ui/cn';

/** Up to two initials from the name, else the first letter of the email. */
export function initialsOf(name: string | null | undefined, email: string): string {
  const words = (name ?? '').trim().split(/\s+/).filter(Boolean);
  if (words.length > 0) {
    const letters = words.length > 1 ? [words[0]!, words[words.length - 1]!] : [words[0]!];
    return letters.map((word) => Array.from(word)[0]!.toUpperCase()).join('');
  }
  return (Array.from(email.trim())[0] ?? '?').toUpperCase();
}

export function UserAvatar({ name, email, className }: { name?: string | null; email: string; className?: string }) {
  return (
    <span
      aria-hidden="true"
      className={cn(
        'inline-flex size-8 shrink-0 items-center justify-center rounded-full bg-primary text-xs font-semibold text-primary-foreground',
        className,
      )}
    >
      {initialsOf(name, email)}
    </span>
  );
}

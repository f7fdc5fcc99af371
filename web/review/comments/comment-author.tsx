import type { Comment } from '@/api/records/comments';
import { Avatar, AvatarFallback } from '@/ui/avatar';

/** The author's avatar with their initials, and their name. */
export function CommentAuthor({ comment }: { comment: Comment }) {
  return (
    <div className="flex min-w-0 items-center gap-2">
      <Avatar aria-hidden="true" className="size-6">
        <AvatarFallback className="text-[0.625rem]">{comment.authorInitials || '?'}</AvatarFallback>
      </Avatar>
      <span className="truncate text-sm font-medium">{comment.authorName}</span>
    </div>
  );
}

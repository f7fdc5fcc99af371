import { useEffect } from 'react';
import { isRouteErrorResponse, useRouteError } from 'react-router';
import { reportError } from '@/foundation/base/error-reporting';
import { Button } from '@/ui/button';
import { BrandLogo } from './brand-logo';

function isNotFound(error: unknown): boolean {
  return isRouteErrorResponse(error) && error.status === 404;
}

/** Replaces the whole frame when a route fails or no route matches. English only. */
export function RouteErrorPage() {
  const error = useRouteError();
  const notFound = isNotFound(error);
  useEffect(() => {
    if (!notFound) reportError(error);
  }, [error, notFound]);
  return (
    <main className="flex min-h-dvh flex-col items-center justify-center gap-4 p-6 text-center" lang="en">
      <BrandLogo variant="mark" size={44} />
      <h1 className="font-heading text-2xl font-semibold">{notFound ? 'Page not found' : 'Something went wrong'}</h1>
      <p className="max-w-md text-muted-foreground">
        {notFound
          ? "The page you're looking for doesn't exist or may have been moved."
          : 'An unexpected error occurred. Try going back home.'}
      </p>
      <Button asChild>
        <a href="/">Go home</a>
      </Button>
    </main>
  );
}

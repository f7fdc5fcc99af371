import { QueryClient } from '@tanstack/react-query';

/** The one query cache of the user interface. */
export const queryClient = new QueryClient();

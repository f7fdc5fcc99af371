import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { toast } from 'sonner';
import { describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import { LocaleProvider } from '@/foundation/base/locale-provider';
import type { BrowserRow } from '@/workspace/file-browser/browser-sort';
import { useDropMoves } from './use-drop-moves';

vi.mock('sonner', () => ({ toast: { error: vi.fn(), success: vi.fn() } }));

describe('a row dropped on a crumb', () => {
  it('says why a file cannot go to the top level, and leaves it where it is', () => {
    const move = vi.spyOn(apiClient, 'moveFile');
    const wrapper = ({ children }: { children: ReactNode }) => (
      <QueryClientProvider client={new QueryClient()}>
        <LocaleProvider user={null}>{children}</LocaleProvider>
      </QueryClientProvider>
    );
    const { result } = renderHook(() => useDropMoves({ scope: 'all', shownFolderId: 'pf1' }), { wrapper });
    const row = { kind: 'file', key: 'file:f1' } as BrowserRow;
    result.current.onDrop({ kind: 'file', id: 'f1', name: 'brief.pdf', row }, { folderId: null, label: 'Projects' });
    expect(toast.error).toHaveBeenCalledWith("brief.pdf can't be moved here — files live in a project's folders.");
    expect(move).not.toHaveBeenCalled();
  });
});

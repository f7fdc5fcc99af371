import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { LocaleProvider } from '@/foundation/base/locale-provider';
import { NameConflictDialog, conflictOptionsEn } from './name-conflict-dialog';
import type { UploadConflict } from './upload-conflict-resolver';
import { useWindowDropZone } from './use-window-drop-zone';

vi.mock('sonner', () => ({ toast: { error: vi.fn(), success: vi.fn() } }));

afterEach(cleanup);

function DropScreen({ allowed, onDrop }: { allowed: boolean; onDrop: (data: DataTransfer) => void }) {
  const { overlay } = useWindowDropZone({ allowed, onDrop });
  return <main>{overlay}</main>;
}

/** A drag event as the web view sends it, carrying the given data types. */
function drag(type: string, types: string[] = ['Files']) {
  const event = new Event(type, { bubbles: true, cancelable: true });
  Object.defineProperty(event, 'dataTransfer', { value: { types, files: [] } });
  act(() => void window.dispatchEvent(event));
  return event;
}

const renderInLocale = (element: React.ReactElement) => render(<LocaleProvider user={null}>{element}</LocaleProvider>);

describe('the window drop zone', () => {
  it('shows its overlay while files are held over the window, counting nested enters and leaves', () => {
    const onDrop = vi.fn();
    renderInLocale(<DropScreen allowed onDrop={onDrop} />);
    drag('dragenter');
    drag('dragenter');
    expect(screen.getByText('Drop files to upload')).toBeTruthy();
    drag('dragleave');
    expect(screen.queryByText('Drop files to upload')).toBeTruthy();
    drag('dragleave');
    expect(screen.queryByText('Drop files to upload')).toBeNull();
    drag('dragenter');
    expect(drag('drop').defaultPrevented).toBe(true);
    expect(screen.queryByText('Drop files to upload')).toBeNull();
    expect(onDrop).toHaveBeenCalledTimes(1);
  });

  it('where the user may not upload, a dropped file does nothing and never opens in the page', () => {
    const onDrop = vi.fn();
    renderInLocale(<DropScreen allowed={false} onDrop={onDrop} />);
    const events = ['dragenter', 'dragover', 'drop'].map((type) => drag(type));
    expect(events.map((event) => event.defaultPrevented)).toEqual([true, true, true]);
    expect(screen.queryByText('Drop files to upload')).toBeNull();
    expect(onDrop).not.toHaveBeenCalled();
  });

  it('leaves drags without files alone', () => {
    const onDrop = vi.fn();
    renderInLocale(<DropScreen allowed onDrop={onDrop} />);
    expect(drag('dragenter', ['text/plain']).defaultPrevented).toBe(false);
    expect(drag('drop', ['text/plain']).defaultPrevented).toBe(false);
    expect(screen.queryByText('Drop files to upload')).toBeNull();
    expect(onDrop).not.toHaveBeenCalled();
  });

  it('stops listening when the screen goes', () => {
    const { unmount } = renderInLocale(<DropScreen allowed onDrop={vi.fn()} />);
    unmount();
    expect(drag('dragover').defaultPrevented).toBe(false);
  });
});

describe('the name conflict dialog', () => {
  const conflict = (options: UploadConflict['options'], choose = vi.fn()): UploadConflict => ({
    id: 'c1',
    destinationFolderId: 'f1',
    file: new File(['x'], 'brief.pdf'),
    match: { id: 'm1', name: 'brief.pdf', uploadedByRole: 'admin' },
    options,
    choose,
  });

  it('offers the options in order with the first preselected, and confirms the one picked', async () => {
    const choose = vi.fn();
    renderInLocale(
      <NameConflictDialog
        conflict={conflict(['replace', 'add-version', 'keep-both'], choose)}
        labels={conflictOptionsEn}
      />,
    );
    expect(screen.getByRole('heading', { name: '"brief.pdf" already exists' })).toBeTruthy();
    const radios = screen.getAllByRole('radio');
    expect(radios.map((radio) => radio.parentElement?.textContent)).toEqual([
      'Replace',
      'Add as new version',
      'Keep both',
    ]);
    expect((radios[0] as HTMLInputElement).checked).toBe(true);
    await userEvent.click(screen.getByLabelText('Keep both'));
    await userEvent.click(screen.getByRole('button', { name: 'Confirm' }));
    expect(choose.mock.calls).toEqual([['keep-both']]);
  });

  it.each([
    ['its Cancel button', () => userEvent.click(screen.getByRole('button', { name: 'Cancel' }))],
    ['Escape', () => userEvent.keyboard('{Escape}')],
  ])('cancels the one file when closed with %s', async (_how, close) => {
    const choose = vi.fn();
    renderInLocale(<NameConflictDialog conflict={conflict(['keep-both'], choose)} labels={conflictOptionsEn} />);
    expect(screen.getAllByRole('radio')).toHaveLength(1);
    await close();
    expect(choose.mock.calls).toEqual([[null]]);
  });
});

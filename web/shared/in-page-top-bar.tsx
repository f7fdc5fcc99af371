import { isTopBarConfigPresent, useAppTopBarState } from './app-top-bar';

/** The screen's top bar outside the desktop host, shown while a config is present. */
export function InPageTopBar() {
  const { config } = useAppTopBarState();
  if (!isTopBarConfigPresent(config)) return null;
  return (
    <div className="flex h-14 shrink-0 items-center justify-between gap-4 border-b px-8">
      <div className="flex min-w-0 items-center gap-2">{config.start}</div>
      <div className="flex items-center gap-2">{config.end}</div>
    </div>
  );
}

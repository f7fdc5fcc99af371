import { createContext, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';

/** What the current screen puts into the top bar. */
export interface TopBarConfig {
  start?: ReactNode;
  end?: ReactNode;
  /** A bar without content when set on its own. */
  flush?: boolean;
}

interface TopBarState {
  config: TopBarConfig | null;
  search: ReactNode;
  userMenu: ReactNode;
  slot: HTMLElement | null;
}

interface TopBarControls {
  setConfig: (config: TopBarConfig | null) => void;
  setSearch: (content: ReactNode) => void;
  setUserMenu: (content: ReactNode) => void;
  setSlot: (element: HTMLElement | null) => void;
}

const TopBarStateContext = createContext<TopBarState | null>(null);
const TopBarControlsContext = createContext<TopBarControls | null>(null);

/** A config counts when it has content at either side or asks for an empty (flush) bar. */
export function isTopBarConfigPresent(config: TopBarConfig | null | undefined): config is TopBarConfig {
  return !!config && (config.start != null || config.end != null || config.flush === true);
}

export function AppTopBarProvider({ children }: { children: ReactNode }) {
  const [config, setConfig] = useState<TopBarConfig | null>(null);
  const [search, setSearch] = useState<ReactNode>(null);
  const [userMenu, setUserMenu] = useState<ReactNode>(null);
  const [slot, setSlot] = useState<HTMLElement | null>(null);
  const controls = useMemo(() => ({ setConfig, setSearch, setUserMenu, setSlot }), []);
  const state = useMemo(() => ({ config, search, userMenu, slot }), [config, search, userMenu, slot]);
  return (
    <TopBarControlsContext.Provider value={controls}>
      <TopBarStateContext.Provider value={state}>{children}</TopBarStateContext.Provider>
    </TopBarControlsContext.Provider>
  );
}

function useControls(): TopBarControls {
  const controls = useContext(TopBarControlsContext);
  if (!controls) throw new Error('useAppTopBar must be used within an AppTopBarProvider');
  return controls;
}

/** The top bar's current contents, for the bars that draw them. */
export function useAppTopBarState(): TopBarState {
  const state = useContext(TopBarStateContext);
  if (!state) throw new Error('useAppTopBarState must be used within an AppTopBarProvider');
  return state;
}

/**
 * Shows the screen's content in the top bar while the screen is shown. The config is replaced
 * only when `start`, `end` or `flush` change.
 */
export function useAppTopBar(config: TopBarConfig): void {
  const { setConfig } = useControls();
  const { start, end, flush } = config;
  useEffect(() => {
    setConfig({ start, end, flush });
  }, [setConfig, start, end, flush]);
  useEffect(() => () => setConfig(null), [setConfig]);
}

function useTopBarContent(set: (content: ReactNode) => void, content: ReactNode): void {
  useEffect(() => {
    set(content);
  }, [set, content]);
  useEffect(() => () => set(null), [set]);
}

/** The layouts' search box in the desktop title bar. */
export function useAppTopBarSearch(content: ReactNode): void {
  useTopBarContent(useControls().setSearch, content);
}

/** The layouts' user menu in the desktop title bar. */
export function useAppTopBarUserMenu(content: ReactNode): void {
  useTopBarContent(useControls().setUserMenu, content);
}

/** The desktop title bar registers its content area here. */
export function useRegisterAppTopBarSlot(): (element: HTMLElement | null) => void {
  return useControls().setSlot;
}

/** The desktop title bar's content area, for screens that place content into it directly. */
export function useAppTopBarSlot(): HTMLElement | null {
  return useAppTopBarState().slot;
}

/** The script bridge the desktop host injects before any page script runs. */
export interface DesktopBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __VELLUMDESK__?: DesktopBridge;
  }
}

/** True when the page runs inside the desktop host rather than an ordinary browser. */
export function isDesktop(): boolean {
  return typeof window !== 'undefined' && window.__VELLUMDESK__ !== undefined;
}

export function invokeHost(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  const bridge = window.__VELLUMDESK__;
  if (!bridge) return Promise.reject(new Error(`Host command ${command} is only available in the desktop app`));
  return bridge.invoke(command, args);
}

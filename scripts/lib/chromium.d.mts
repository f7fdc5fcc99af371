import type { BrowserContext, Page } from 'playwright-core';

export const CHROMIUM_FLAGS: string[];
export function launchChromium(): Promise<{ context: BrowserContext; close(): Promise<void> }>;
export function serveStatic(root: string): Promise<{ origin: string; close(): Promise<void> }>;
export function fakeDesktopBridgeScript(options: { stored: string | null; delayMs: number }): string;
export function resourceStarts(page: Page): Promise<{ name: string; startTime: number }[]>;

// The accessibility gate: axe-core's WCAG 2.0–2.2 A and AA rules run against what a page shows
// right now, once in the light and once in the dark theme. Any serious or critical finding fails
// the calling test with a list of rule, element and what is wrong. It checks a page in Chromium
// (through Playwright) and the desktop window's page (axe sent in through WebDriver).
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { AxeResults, Result, RunOptions } from 'axe-core';
import type axe from 'axe-core';
import type { Page } from 'playwright-core';
import type { DesktopWindow } from './desktop-session';

export type Theme = 'light' | 'dark';

const THEMES: readonly Theme[] = ['light', 'dark'];
const FAILING_IMPACTS = new Set(['serious', 'critical']);

// The minified build: less than half the script to send and compile on each page checked.
let axeSource: string | undefined;
const minifiedAxe = () =>
  (axeSource ??= readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8'));

const RUN_OPTIONS: RunOptions = {
  runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
  // Only the violations are read; leaving out passes and incomplete results keeps a run quick.
  resultTypes: ['violations'],
};

// While the gate looks, colours jump straight to their value for the theme instead of
// passing through a transition that axe would read half-way.
const STILL_STYLE_ID = 'accessibility-gate-still';

/** A finding as the report shows it. */
interface Finding {
  theme: Theme;
  rule: string;
  impact: string;
  help: string;
  /** Each failing element's selector with what is wrong there. */
  elements: { target: string; summary: string }[];
}

/** The theme shown before the gate changed it: the system appearance (where the host can set it) and the page's. */
interface ShownTheme {
  system?: Theme;
  page: Theme;
}

/** What the gate does to the page it checks, in Chromium or in the desktop window. */
interface CheckedPage {
  injectAxe(): Promise<void>;
  showTheme(theme: Theme): Promise<ShownTheme>;
  restoreTheme(shown: ShownTheme): Promise<void>;
  runAxe(): Promise<Result[]>;
}

// Scripts run in the page, as function bodies: the root class for a theme, with transitions
// held still, answering the theme shown before; and the way back to it.
const SHOW_PAGE_THEME = `
  const [theme, styleId] = arguments;
  const before = document.documentElement.classList.contains('dark') ? 'dark' : 'light';
  if (!document.getElementById(styleId)) {
    const still = document.createElement('style');
    still.id = styleId;
    still.textContent = '*, *::before, *::after { transition: none !important; }';
    document.head.append(still);
  }
  document.documentElement.classList.toggle('dark', theme === 'dark');
  return before;`;
const RESTORE_PAGE_THEME = `
  const [theme, styleId] = arguments;
  document.documentElement.classList.toggle('dark', theme === 'dark');
  document.getElementById(styleId)?.remove();`;
const AXE_PRESENT = `return 'axe' in window;`;

/** Runs a function body (the form WebDriver takes) in a Chromium page, with its arguments. */
const callInPage = <T>(page: Page, body: string, args: unknown[] = []): Promise<T> =>
  page.evaluate<T>(`(function () { ${body} }).apply(null, ${JSON.stringify(args)})`);

/**
 * A page in Chromium: the system appearance the theme provider follows (which also reaches
 * parts such as the toasts) is emulated as well as the root class set.
 */
function chromiumPage(page: Page): CheckedPage {
  return {
    async injectAxe() {
      if (!(await callInPage<boolean>(page, AXE_PRESENT))) await page.evaluate(minifiedAxe());
    },
    async showTheme(theme) {
      const system = await page.evaluate(() =>
        matchMedia('(prefers-color-scheme: dark)').matches ? ('dark' as const) : ('light' as const),
      );
      await page.emulateMedia({ colorScheme: theme });
      const shown = await callInPage<Theme>(page, SHOW_PAGE_THEME, [theme, STILL_STYLE_ID]);
      // One frame for what re-renders on the change of appearance.
      await page.evaluate(() => new Promise<void>((done) => requestAnimationFrame(() => done())));
      return { system, page: shown };
    },
    async restoreTheme(shown) {
      await page.emulateMedia({ colorScheme: shown.system ?? 'light' });
      await callInPage(page, RESTORE_PAGE_THEME, [shown.page, STILL_STYLE_ID]);
    },
    async runAxe() {
      const results: AxeResults = await page.evaluate(
        (options) => (window as unknown as { axe: typeof axe }).axe.run(document, options),
        RUN_OPTIONS,
      );
      return results.violations;
    },
  };
}

/** The desktop window's page, through WebDriver's script execution; the host's appearance stays. */
function desktopPage(win: DesktopWindow): CheckedPage {
  return {
    async injectAxe() {
      if (!(await win.execute<boolean>(AXE_PRESENT))) await win.execute(minifiedAxe());
    },
    async showTheme(theme) {
      const shown = await win.execute<Theme>(SHOW_PAGE_THEME, [theme, STILL_STYLE_ID]);
      await win.executeAsync(`const done = arguments[0]; requestAnimationFrame(() => done());`);
      return { page: shown };
    },
    async restoreTheme(shown) {
      await win.execute(RESTORE_PAGE_THEME, [shown.page, STILL_STYLE_ID]);
    },
    async runAxe() {
      // Only the violations travel back: a whole result holds every node axe looked at.
      const answer = await win.executeAsync<{ violations?: Result[]; error?: string }>(
        `const [options, done] = arguments;
         window.axe.run(document, options).then(
           (results) => done({ violations: results.violations }),
           (error) => done({ error: String(error && error.message) }));`,
        [RUN_OPTIONS],
      );
      if (answer.error !== undefined) throw new Error(`axe did not run: ${answer.error}`);
      return answer.violations ?? [];
    },
  };
}

function findingsOf(theme: Theme, violations: Result[]): Finding[] {
  return violations
    .filter((violation) => FAILING_IMPACTS.has(violation.impact ?? ''))
    .map((violation) => ({
      theme,
      rule: violation.id,
      impact: violation.impact ?? '',
      help: violation.help,
      elements: violation.nodes.map((node) => ({
        target: node.target.join(' '),
        summary: (node.failureSummary ?? '')
          .replace(/^Fix (any|all) of the following:/, '')
          .replace(/\s+/g, ' ')
          .trim(),
      })),
    }));
}

/** The serious and critical findings on the page as it is, in both themes. */
async function accessibilityFindings(checked: CheckedPage): Promise<Finding[]> {
  await checked.injectAxe();
  const findings: Finding[] = [];
  let original: ShownTheme | undefined;
  try {
    for (const theme of THEMES) {
      const before = await checked.showTheme(theme);
      original ??= before;
      findings.push(...findingsOf(theme, await checked.runAxe()));
    }
  } finally {
    if (original) await checked.restoreTheme(original);
  }
  return findings;
}

function describeFindings(findings: Finding[]): string {
  return findings
    .map(
      (finding) =>
        `- [${finding.theme}] ${finding.rule} (${finding.impact}): ${finding.help}\n` +
        finding.elements.map(({ target, summary }) => `    ${target}: ${summary}`).join('\n'),
    )
    .join('\n');
}

async function expectNoFindings(checked: CheckedPage, state: string): Promise<void> {
  const findings = await accessibilityFindings(checked);
  if (findings.length > 0) {
    throw new Error(`Accessibility findings on ${state}:\n${describeFindings(findings)}`);
  }
}

/**
 * Fails when axe finds a serious or critical WCAG A/AA violation on the page as shown, in the
 * light or the dark theme; `state` names what is shown (a screen, an open dialog) in the error.
 */
export function expectAccessible(page: Page, state: string): Promise<void> {
  return expectNoFindings(chromiumPage(page), state);
}

/** The same gate for what the desktop window shows, its title bar included. */
export function expectAccessibleWindow(win: DesktopWindow, state: string): Promise<void> {
  return expectNoFindings(desktopPage(win), state);
}

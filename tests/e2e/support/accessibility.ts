// The accessibility gate: axe-core's WCAG 2.0–2.2 A and AA rules run against what a page shows
// right now, once in the light and once in the dark theme. Any serious or critical finding fails
// the calling test with a list of rule, element and what is wrong.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { AxeResults, Result, RunOptions } from 'axe-core';
import type axe from 'axe-core';
import type { Page } from 'playwright-core';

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

async function injectAxe(page: Page): Promise<void> {
  const present = await page.evaluate(() => 'axe' in window);
  if (!present) await page.evaluate(minifiedAxe());
}

interface ShownTheme {
  system: Theme;
  page: Theme;
}

/**
 * Shows the page in `theme`: the system appearance the theme provider follows (which also
 * reaches parts such as the toasts) and the root class, for a page whose user chose a theme.
 */
async function showTheme(page: Page, theme: Theme): Promise<ShownTheme> {
  const before = await page.evaluate((): ShownTheme => ({
    system: matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light',
    page: document.documentElement.classList.contains('dark') ? 'dark' : 'light',
  }));
  await page.emulateMedia({ colorScheme: theme });
  await page.evaluate(
    ({ theme, styleId }) => {
      if (!document.getElementById(styleId)) {
        const still = document.createElement('style');
        still.id = styleId;
        still.textContent = '*, *::before, *::after { transition: none !important; }';
        document.head.append(still);
      }
      document.documentElement.classList.toggle('dark', theme === 'dark');
      // One frame for what re-renders on the change of appearance.
      return new Promise<void>((done) => requestAnimationFrame(() => done()));
    },
    { theme, styleId: STILL_STYLE_ID },
  );
  return before;
}

async function restoreTheme(page: Page, shown: ShownTheme): Promise<void> {
  await page.emulateMedia({ colorScheme: shown.system });
  await page.evaluate(
    ({ theme, styleId }) => {
      document.documentElement.classList.toggle('dark', theme === 'dark');
      document.getElementById(styleId)?.remove();
    },
    { theme: shown.page, styleId: STILL_STYLE_ID },
  );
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
async function accessibilityFindings(page: Page): Promise<Finding[]> {
  await injectAxe(page);
  const findings: Finding[] = [];
  let original: ShownTheme | undefined;
  try {
    for (const theme of THEMES) {
      const before = await showTheme(page, theme);
      original ??= before;
      const results: AxeResults = await page.evaluate(
        (options) => (window as unknown as { axe: typeof axe }).axe.run(document, options),
        RUN_OPTIONS,
      );
      findings.push(...findingsOf(theme, results.violations));
    }
  } finally {
    if (original) await restoreTheme(page, original);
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

/**
 * Fails when axe finds a serious or critical WCAG A/AA violation on the page as shown, in the
 * light or the dark theme; `state` names what is shown (a screen, an open dialog) in the error.
 */
export async function expectAccessible(page: Page, state: string): Promise<void> {
  const findings = await accessibilityFindings(page);
  if (findings.length > 0) {
    throw new Error(`Accessibility findings on ${state}:\n${describeFindings(findings)}`);
  }
}

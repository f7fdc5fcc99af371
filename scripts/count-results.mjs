// Reads the result files of every suite and prints "<passed> <failed>" per file.
// A test file that failed before running any test counts as one failure.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const dir = process.argv[2];
for (const name of readdirSync(dir)) {
  const text = readFileSync(join(dir, name), 'utf8');
  if (name.endsWith('.xml')) {
    const suite = text.match(/<testsuite\b[^>]*>/)?.[0] ?? '';
    const attr = (key) => Number(suite.match(new RegExp(`\\b${key}="(\\d+)"`))?.[1] ?? 0);
    const total = attr('tests');
    const bad = attr('failures') + attr('errors');
    console.log(`${total - bad - attr('skipped') - attr('disabled')} ${bad}`);
  } else if (name.endsWith('.json')) {
    const report = JSON.parse(text);
    const brokenFiles = report.testResults.filter(
      (file) => file.status === 'failed' && file.assertionResults.every((t) => t.status !== 'failed'),
    ).length;
    console.log(`${report.numPassedTests} ${report.numFailedTests + brokenFiles}`);
  }
}

#!/usr/bin/env node
// Runs a TypeScript script through Vite's module runner, so scripts can share the end-to-end
// tests' typed helpers (local server, browser) without a build step. The module's `main` gets
// the remaining arguments; a failure ends the process with status 1.
//   node bench/support/run-typescript.mjs bench/upload-ui/upload-ui.ts [ARGS...]
import { resolve } from 'node:path';
import { runnerImport } from 'vite';

const [script, ...args] = process.argv.slice(2);
if (!script) {
  console.error('usage: run-typescript.mjs SCRIPT.ts [ARGS...]');
  process.exit(2);
}
try {
  const { module } = await runnerImport(resolve(script), { configFile: false, logLevel: 'error' });
  await module.main(args);
} catch (error) {
  console.error(error instanceof Error ? (error.stack ?? error.message) : error);
  process.exitCode = 1;
}

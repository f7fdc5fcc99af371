// The page benchmarks (bench/NAME/NAME-bench.ts): run by bench/support/run-page-bench.sh,
// never by the test suites.
import { join } from 'node:path';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    name: 'benchmarks',
    root: join(import.meta.dirname, '..'),
    include: ['*/*-bench.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 1_200_000,
    hookTimeout: 300_000,
  },
});

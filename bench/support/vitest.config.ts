// The page benchmarks (viewers, file browser): run by scripts/bench-page.sh,
// never by the test suites.
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    name: 'benchmarks',
    root: import.meta.dirname,
    include: ['*-bench.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 1_200_000,
    hookTimeout: 300_000,
  },
});

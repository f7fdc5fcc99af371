import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// '@/' names the user interface's root, as in the build; end-to-end tests share its pure helpers.
const resolve = { alias: [{ find: /^@\//, replacement: fileURLToPath(new URL('./web/', import.meta.url)) }] };

export default defineConfig({
  test: {
    projects: [
      {
        plugins: [react()],
        resolve,
        test: {
          name: 'unit',
          root: './web',
          include: ['**/*.test.{ts,tsx}'],
          environment: 'happy-dom',
        },
      },
      {
        resolve,
        test: {
          name: 'e2e',
          root: './tests/e2e',
          include: ['**/*.test.ts'],
          environment: 'node',
          fileParallelism: false,
          testTimeout: 120_000,
          hookTimeout: 180_000,
        },
      },
    ],
  },
});

import js from '@eslint/js';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import importX from 'eslint-plugin-import-x';
import jsxA11y from 'eslint-plugin-jsx-a11y';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

// The user interface's layers, lowest first. An import may only point to the same layer or a
// lower one; a feature may not import another feature.
const BASE = './web/foundation/base';
const API = './web/api';
const UI = './web/ui';
const SHARED = './web/shared';
const FEATURES = ['workspace', 'review', 'portal', 'admin'].map((name) => `./web/${name}`);
const SHELL = './web/foundation/shell';
const ENTRY = './web/boot.ts';
const TESTING = './web/testing';

/** Where each layer's code may not import from; `TESTING` only for code that is not a test. */
function layerZones({ testCode }) {
  const testing = testCode ? [] : [TESTING];
  const above = (...layers) => [...layers, ...testing];
  const zone = (target, from, name) => ({
    target,
    from,
    message: `The ${name} layer imports only from the layers below it (shell → features → shared → ui → api → base).`,
  });
  return [
    zone(BASE, above(API, UI, SHARED, ...FEATURES, SHELL, ENTRY), 'base'),
    zone(API, above(UI, SHARED, ...FEATURES, SHELL, ENTRY), 'api'),
    zone(UI, above(SHARED, ...FEATURES, SHELL, ENTRY), 'ui'),
    zone(SHARED, above(...FEATURES, SHELL, ENTRY), 'shared'),
    ...FEATURES.map((feature) => ({
      target: feature,
      from: above(...FEATURES.filter((other) => other !== feature), SHELL, ENTRY),
      message: 'A feature imports no other feature and not the shell; move what both need into web/shared.',
    })),
    zone(SHELL, above(ENTRY), 'shell'),
  ];
}

export default tseslint.config(
  { ignores: ['dist/**', 'build/**', 'node_modules/**', 'server/**', 'host/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommendedTypeChecked,
  {
    plugins: { 'import-x': importX },
    settings: {
      'import-x/extensions': importX.flatConfigs.typescript.settings['import-x/extensions'],
      'import-x/parsers': importX.flatConfigs.typescript.settings['import-x/parsers'],
      'import-x/resolver-next': [
        createTypeScriptImportResolver({
          project: ['./tsconfig.json', './tsconfig.node.json'],
          noWarnOnMultipleProjects: true,
        }),
      ],
    },
    rules: {
      'import-x/no-cycle': 'error',
      'import-x/no-self-import': 'error',
      'import-x/no-useless-path-segments': 'error',
      'import-x/no-duplicates': 'error',
      '@typescript-eslint/consistent-type-imports': ['error', { fixStyle: 'inline-type-imports' }],
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  {
    // The user interface runs in the browser: DOM types and globals, none of Node's.
    files: ['web/**'],
    languageOptions: {
      parserOptions: { project: './tsconfig.json', tsconfigRootDir: import.meta.dirname },
      globals: globals.browser,
    },
    rules: {
      'import-x/no-nodejs-modules': 'error',
      // Modules further up are named from the root, '@/…'; './…' stays for a folder's own files.
      'no-restricted-imports': [
        'error',
        { patterns: [{ regex: '^\\.\\./', message: "Name a module further up from the root: '@/…'." }] },
      ],
      'import-x/order': [
        'error',
        {
          groups: ['builtin', 'external', 'internal', 'parent', 'sibling', 'index'],
          'newlines-between': 'never',
          alphabetize: { order: 'asc', caseInsensitive: true },
        },
      ],
    },
  },
  {
    // Scripts, end-to-end tests, benchmarks and tool configs run under Node; the browser's
    // globals are there for the callbacks they run inside the page.
    ignores: ['web/**'],
    languageOptions: {
      parserOptions: { project: './tsconfig.node.json', tsconfigRootDir: import.meta.dirname },
      globals: { ...globals.node, ...globals.browser },
    },
  },
  {
    files: ['web/**/*.{ts,tsx}'],
    ...reactHooks.configs.flat['recommended-latest'],
  },
  {
    files: ['web/**/*.tsx'],
    ...jsxA11y.flatConfigs.recommended,
  },
  {
    files: ['web/**/*.tsx'],
    rules: {
      // Choice cards put the input and its two lines of text inside one label.
      'jsx-a11y/label-has-associated-control': ['error', { depth: 3 }],
    },
  },
  {
    // Stand-ins for asynchronous interfaces are written as async functions that return at once.
    files: ['**/*.test.{ts,tsx}', 'tests/**', 'bench/**'],
    rules: { '@typescript-eslint/require-await': 'off' },
  },
  {
    files: ['web/**/*.{ts,tsx}'],
    ignores: ['web/**/*.test.{ts,tsx}'],
    rules: { 'import-x/no-restricted-paths': ['error', { zones: layerZones({ testCode: false }) }] },
  },
  {
    files: ['web/**/*.test.{ts,tsx}', 'web/testing/**'],
    rules: { 'import-x/no-restricted-paths': ['error', { zones: layerZones({ testCode: true }) }] },
  },
  {
    files: ['**/*.{js,mjs}'],
    ...tseslint.configs.disableTypeChecked,
  },
);

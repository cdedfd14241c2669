// The browser benchmarks: the journeys' server and browser settings, but only `*.bench.ts` files, one at a time,
// with room for seeding large workspaces. Run through scripts/bench-palette, never by the test suite.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from '@playwright/test';
import journeys from '../playwright.config';

export default defineConfig({
  ...journeys,
  testDir: path.dirname(fileURLToPath(import.meta.url)),
  testMatch: '*.bench.ts',
  workers: 1,
  timeout: 600_000,
  // No trace: recording one snapshots the whole page on every action, on the page's own thread, inside the
  // very intervals being measured.
  use: { ...journeys.use, trace: 'off', screenshot: 'off' },
  // Its own results folder: a journey run at the same time cleans the journeys' folder as it starts.
  outputDir: path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'test-artifacts', 'bench', 'results'),
});

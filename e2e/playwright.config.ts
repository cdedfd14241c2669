import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from '@playwright/test';

const e2eDir = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(e2eDir, '..');

/**
 * The local server's port: 3000 unless ZOBRIN_E2E_PORT says otherwise. The server hands the client it serves
 * its own origin at run time, so the suite runs on any port.
 */
const PORT = Number(process.env.ZOBRIN_E2E_PORT ?? 3000);
if (!Number.isInteger(PORT) || PORT < 1 || PORT > 65535) {
  throw new Error(`ZOBRIN_E2E_PORT must be a port number, got "${process.env.ZOBRIN_E2E_PORT}"`);
}
export const SERVER_ORIGIN = `http://localhost:${PORT}`;

// Screenshots and Playwright's own output go under $ZOBRIN_ARTIFACTS/e2e (test-artifacts/e2e by default).
const artifactsDir = path.join(process.env.ZOBRIN_ARTIFACTS ?? path.join(repoRoot, 'test-artifacts'), 'e2e');
process.env.ZOBRIN_E2E_ARTIFACTS ??= artifactsDir;

/** Whether something already listens on the loopback port (checked synchronously, as config loading is). */
function portInUse(port: number): boolean {
  const probe = `require('net').connect(${port}, '127.0.0.1').on('connect', () => process.exit(0)).on('error', () => process.exit(1))`;
  return spawnSync(process.execPath, ['-e', probe], { timeout: 10_000 }).status === 0;
}

// The runner (not its workers, which inherit the variable below) checks the port before Playwright empties
// the results directory, so a second run started by mistake stops without wiping the first run's artifacts.
if (!process.env.ZOBRIN_E2E_DATA_DIR && portInUse(PORT)) {
  throw new Error(`Port ${PORT} is in use (a server or another end-to-end run); stop it or wait for it to end.`);
}

// One fresh data directory per run. The config is evaluated again in every worker; the variable set here
// by the runner is inherited by the workers, so all of them agree on the directory the server uses.
process.env.ZOBRIN_E2E_DATA_DIR ??= fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-e2e-'));
const dataDir = process.env.ZOBRIN_E2E_DATA_DIR;

export default defineConfig({
  testDir: e2eDir,
  testMatch: '*.spec.ts',
  outputDir: path.join(artifactsDir, 'results'),
  globalSetup: path.join(e2eDir, 'support', 'global-setup.ts'),
  globalTeardown: path.join(e2eDir, 'support', 'global-teardown.ts'),
  // Two cores: two browsers at a time. Every test signs in its own new user, so tests never share state.
  workers: 2,
  fullyParallel: true,
  forbidOnly: Boolean(process.env.CI),
  retries: 0,
  // Generous limits: the suite shares two cores with builds and other suites. Waits end as soon as the
  // awaited state shows, so they cost nothing when the machine is idle.
  timeout: 60_000,
  expect: { timeout: 15_000 },
  reporter: [['list']],
  use: {
    baseURL: SERVER_ORIGIN,
    // Language and time zone are pinned; tests that need another language set their own.
    locale: 'en-US',
    timezoneId: 'Europe/Berlin',
    viewport: { width: 1280, height: 800 },
    trace: 'retain-on-failure',
    screenshot: 'only-on-failure',
    browserName: 'chromium',
    launchOptions: {
      // Debian's Chromium; Playwright never downloads a browser here.
      executablePath: '/usr/bin/chromium',
      args: [
        '--no-sandbox',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    },
  },
  webServer: {
    // The local server with the built web client (scripts/test builds web/ before this suite runs).
    command: 'npm run --silent start -w server',
    cwd: repoRoot,
    url: `${SERVER_ORIGIN}/health`,
    reuseExistingServer: false,
    timeout: 60_000,
    stdout: 'ignore',
    stderr: 'pipe',
    env: {
      ZOBRIN_SERVER_PORT: String(PORT),
      ZOBRIN_SERVER_HOST: '127.0.0.1',
      // Links in e-mails point at this run's port.
      ZOBRIN_SERVER_WEB_ORIGIN: SERVER_ORIGIN,
      ZOBRIN_SERVER_DATA_DIR: dataDir,
      // Sign-in codes are read back from the development outbox.
      ZOBRIN_SERVER_DEV_OUTBOX: 'true',
      // Every test signs in new users from one address; the per-address limit is not under test here.
      ZOBRIN_SERVER_CODE_REQUESTS_PER_WINDOW: '1000',
      ZOBRIN_SERVER_LOG_LEVEL: 'warn',
      // The operator console's journey signs in as this operator, and only this one.
      ZOBRIN_SERVER_OPERATOR_EMAILS: 'console.operator@example.test',
    },
  },
});

// @ts-check
// The desktop journey: the product's typical event on a real desktop session, from Ctrl+Shift+S to the tray
// showing "0m" and back to idle. It drives the release shell with real keys (xdotool), watches its tray the way a
// panel does (tray-host.c, a StatusNotifierWatcher on the session bus), and checks every effect at the local server.
//
// Run inside a desktop session:  ./scripts/desktop-session e2e/desktop/run
// Screenshots and observations: $ZOBRIN_ARTIFACTS/desktop-journey/ (default test-artifacts/ at the repository root).
import { spawn, execFile } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { createRequire } from 'node:module';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createConnection } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const run = promisify(execFile);
const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const artifacts = path.join(process.env.ZOBRIN_ARTIFACTS || path.join(root, 'test-artifacts'), 'desktop-journey');
const binary = process.env.ZOBRIN_DESKTOP_BINARY || path.join(root, 'build', 'shell', 'zobrin_desktop');
const trayHost = process.env.ZOBRIN_TRAY_HOST || '';
const port = 3000; // the web client's compiled-in server origin is http://localhost:3000
const origin = `http://localhost:${port}`;

// Steps that are known not to work yet. A failure there is reported as skipped with its reason (and every later
// step is skipped with it); a pass there is reported so that the entry gets removed. Empty when all works.
/** @type {Record<string, string>} */
const KNOWN_GAPS = {};

// Steps whose failure does not end the journey, because the next step reaches the same state another way a user
// can (signing in on the shell's own page; choosing the panel's "Stop session" tab).
const CONTINUES = new Set([
  'a second launch with zobrin://auth/callback?code=… signs the shell in (desktop code exchange)',
  '"Stop Session…" from the tray menu opens the quick panel in stop mode',
]);

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

const sleep = (/** @type {number} */ ms) => new Promise((resolve) => setTimeout(resolve, ms));
const started = Date.now();
const stamp = () => `${((Date.now() - started) / 1000).toFixed(1).padStart(6)}s`;
const log = (/** @type {string} */ text) => console.log(`${stamp()}  ${text}`);

class StepFailure extends Error {}

/**
 * Polls `probe` until it answers something other than undefined, for at most `timeoutMs`.
 * @template T
 * @param {string} what
 * @param {number} timeoutMs
 * @param {() => Promise<T | undefined>} probe
 * @param {() => string} [lastSeen]
 * @returns {Promise<T>}
 */
async function waitFor(what, timeoutMs, probe, lastSeen) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    let value;
    try {
      value = await probe();
    } catch (error) {
      if (error instanceof StepFailure) throw error; // the probe saw that waiting longer cannot help
      value = undefined;
    }
    if (value !== undefined) return value;
    if (Date.now() > deadline) {
      throw new StepFailure(`${what}: not seen within ${timeoutMs} ms${lastSeen ? `; last seen: ${lastSeen()}` : ''}`);
    }
    await sleep(100);
  }
}

/** @param {string} command @param {string[]} args */
async function output(command, args) {
  const { stdout } = await run(command, args, { timeout: 15_000 });
  return stdout.trim();
}

// ---------------------------------------------------------------------------------------------------------------
// Processes the journey starts; all are ended at the end, each by its own id.

/** @type {import('node:child_process').ChildProcess[]} */
const children = [];

/**
 * @param {string} command
 * @param {string[]} args
 * @param {NodeJS.ProcessEnv} env
 * @param {string} logName
 */
function start(command, args, env, logName) {
  // Each child leads its own process group, so that ending it also ends what it started (npm → tsx → node).
  const child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  const logFile = path.join(artifacts, logName);
  /** @type {string[]} */
  const lines = [];
  const keep = (/** @type {Buffer} */ chunk) => {
    lines.push(chunk.toString());
    writeFileSync(logFile, lines.join(''));
  };
  child.stdout?.on('data', keep);
  child.stderr?.on('data', keep);
  children.push(child);
  return { child, text: () => lines.join('') };
}

async function stopChildren() {
  for (const child of children.reverse()) {
    if (child.pid === undefined) continue;
    if (child.exitCode !== null || child.signalCode !== null) {
      try {
        process.kill(-child.pid, 'SIGTERM'); // what the ended leader left behind
      } catch {
        // nothing left
      }
      continue;
    }
    const group = (/** @type {NodeJS.Signals} */ signal) => {
      try {
        process.kill(-(/** @type {number} */ (child.pid)), signal);
      } catch {
        // already gone
      }
    };
    group('SIGTERM');
    const ended = await Promise.race([
      new Promise((resolve) => child.once('exit', () => resolve(true))),
      sleep(5000).then(() => false),
    ]);
    if (!ended) group('SIGKILL');
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The local server, reached the way the web client reaches it.

/** @param {number} p */
function portTaken(p) {
  return new Promise((resolve) => {
    const socket = createConnection({ port: p, host: '127.0.0.1' });
    socket.once('connect', () => {
      socket.destroy();
      resolve(true);
    });
    socket.once('error', () => resolve(false));
  });
}

/**
 * @param {string} method
 * @param {string} pathname
 * @param {{ token?: string, body?: unknown }} [options]
 */
async function api(method, pathname, options = {}) {
  const response = await fetch(origin + pathname, {
    method,
    headers: {
      ...(options.body !== undefined ? { 'Content-Type': 'application/json' } : {}),
      ...(options.token ? { Authorization: `Bearer ${options.token}` } : {}),
    },
    body: options.body !== undefined ? JSON.stringify(options.body) : undefined,
  });
  const text = await response.text();
  if (!response.ok) throw new StepFailure(`${method} ${pathname} answered ${response.status}: ${text}`);
  return text ? JSON.parse(text) : null;
}

// ---------------------------------------------------------------------------------------------------------------
// The X display: windows of the shell, keys, screenshots.

/** The visible window of `pid` titled exactly `title`, or undefined. @param {number} pid @param {string} title */
async function visibleWindow(pid, title) {
  try {
    const found = await output('xdotool', ['search', '--all', '--onlyvisible', '--pid', String(pid), '--name', `^${title}$`]);
    const first = found.split('\n').find(Boolean);
    return first ? Number(first) : undefined;
  } catch {
    return undefined; // xdotool exits 1 when nothing matches
  }
}

/** Whether the X window is mapped and viewable. @param {number} window */
async function viewable(window) {
  try {
    return (await output('xwininfo', ['-id', String(window)])).includes('Map State: IsViewable');
  } catch {
    return false;
  }
}

/** @param {number} window */
async function geometry(window) {
  const info = await output('xwininfo', ['-id', String(window)]);
  const width = Number(/Width: (\d+)/.exec(info)?.[1]);
  const height = Number(/Height: (\d+)/.exec(info)?.[1]);
  return { width, height };
}

/** @param {number} window */
async function focusedIs(window) {
  try {
    return Number(await output('xdotool', ['getwindowfocus'])) === window;
  } catch {
    return false;
  }
}

/** @param {number} window @param {string} name */
async function screenshot(window, name) {
  const file = path.join(artifacts, name);
  await run('import', ['-window', String(window), file], { timeout: 15_000 });
  return file;
}

/** Number of distinct colours in an image: a plain background has one or two. @param {string} file */
async function colours(file) {
  return Number(await output('identify', ['-format', '%k', file]));
}

/**
 * The colour of the quick panel's submit button, read from the right end of a panel screenshot (the field fills
 * the rest of the row): "red", "blue" or "neither". @param {string} file
 */
async function buttonTint(file) {
  const count = async (/** @type {string} */ rule) =>
    Number(await output('convert', [file, '-alpha', 'off', '-crop', '95x168+525+0', '+repage', '-fx', `${rule} ? 1 : 0`,
      '-format', '%[fx:round(mean*w*h)]', 'info:']));
  // The kit's danger button is raspberry (#9B3D5E) and its primary button navy (#1E3A5C); the disabled primary
  // is a grey blue that stays below these margins.
  const red = await count('(r-b)>0.15 && (r-g)>0.25');
  const blue = await count('(b-r)>0.2 && (b-g)>0.1');
  if (red > 500 && blue < 100) return 'red';
  if (blue > 500 && red < 100) return 'blue';
  return `neither (${red} red and ${blue} blue pixels)`;
}

/**
 * Rows between the quick panel's card and the bottom of its window, read down the middle column of a panel
 * screenshot: the card is white, what surrounds it is not. The page keeps 12 rows (its margin) when the window
 * fits the card; a window that did not follow the card shows more, a card cut off shows none. @param {string} file
 */
async function rowsBelowCard(file) {
  const { height } = await imageSize(file);
  const column = await output('convert', [file, '-alpha', 'off', '-crop', `1x${height}+310+0`, '+repage', '-colorspace',
    'Gray', '-depth', '8', 'txt:-']);
  let lastCardRow = -1;
  for (const line of column.split('\n')) {
    const match = /^0,(\d+):.*gray\((\d+)/.exec(line);
    if (match && Number(match[2]) >= 240) lastCardRow = Number(match[1]);
  }
  return height - 1 - lastCardRow;
}

/** @param {string} file */
async function imageSize(file) {
  const [width, height] = (await output('identify', ['-format', '%w %h', file])).trim().split(' ').map(Number);
  return { width, height };
}

/**
 * Waits until the quick panel's window fits its card (the page resizes it through the shell as the card changes);
 * returns the screenshot. @param {number} panel @param {string} name
 */
async function waitForPanelToFitCard(panel, name) {
  /** @type {number} */ let below = -1;
  return waitFor('the panel fitted to its card (12 rows below it)', 5000, async () => {
    const file = await screenshot(panel, name);
    below = await rowsBelowCard(file);
    return below >= 10 && below <= 14 ? file : undefined;
  }, () => `${below} rows below the card`);
}

// Where the main window's toasts and update cards appear (bottom right of the 1280 × 800 window).
const TOAST_CORNER = '480x300+800+500';

/**
 * The quick panel's chosen mode, read from its tab row in a panel screenshot: the chosen tab has the kit's
 * selected grey-blue background (222, 228, 236) where the others are white. @param {string} file
 */
async function chosenTab(file) {
  const tabs = /** @type {const} */ ([['add-plate', '28,40'], ['start-session', '138,40'], ['stop-session', '255,40']]);
  for (const [mode, point] of tabs) {
    const pixel = await output('convert', [file, '-format', `%[pixel:p{${point}}]`, 'info:']);
    if (pixel.trim() === 'srgb(222,228,236)') return mode;
  }
  return 'none';
}

/** Pixels that differ between two pictures, optionally only within `crop` (WxH+X+Y). @param {string} a @param {string} b @param {string} [crop] */
async function differentPixels(a, b, crop) {
  const region = crop ? `[${crop}]` : '';
  // `compare` writes the count of differing pixels on standard error and exits 1 when they differ.
  try {
    await run('compare', ['-metric', 'AE', a + region, b + region, 'null:'], { timeout: 15_000 });
    return 0;
  } catch (error) {
    const text = String(/** @type {{ stderr?: string }} */ (error).stderr ?? '');
    const count = Number.parseFloat(text);
    return Number.isFinite(count) ? count : Number.POSITIVE_INFINITY;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The tray, as a panel sees it.

const IDLE_MENU = ['Start Session…', 'Add to Plate…', '—', 'Open Zobrin', 'Check for Updates…', 'Quit Zobrin'];
/** @param {string} intent */
const runningMenu = (intent) => [
  `▶ ${intent}`,
  'Stop Session…',
  'Change Session…',
  'Add to Plate…',
  '—',
  'Open Zobrin',
  'Check for Updates…',
  'Quit Zobrin',
];

/**
 * @typedef {{ id: number, type: string, label: string, enabled: boolean, visible: boolean }} MenuEntry
 * @typedef {{ label: string, title: string, id: string, status: string, menu: MenuEntry[] }} TraySnapshot
 */

/** @param {{ name: string, path: string }} item @returns {Promise<TraySnapshot>} */
async function traySnapshot(item) {
  return JSON.parse(await output(trayHost, ['show', item.name, item.path]));
}

/** The menu's visible entries as the user reads them; separators as "—". @param {TraySnapshot} tray */
function menuLabels(tray) {
  return tray.menu.filter((entry) => entry.visible).map((entry) => (entry.type === 'separator' ? '—' : entry.label));
}

/** @param {TraySnapshot | undefined} tray */
const describeTray = (tray) =>
  tray ? `label ${JSON.stringify(tray.label)}, menu ${JSON.stringify(menuLabels(tray))}` : 'no tray snapshot';

/** @param {unknown[]} a @param {unknown[]} b */
const sameList = (a, b) => a.length === b.length && a.every((value, i) => value === b[i]);

// ---------------------------------------------------------------------------------------------------------------
// The journey

/** @type {{ name: string, status: 'pass' | 'fail' | 'skip', detail: string }[]} */
const results = [];

async function main() {
  rmSync(artifacts, { recursive: true, force: true });
  mkdirSync(artifacts, { recursive: true });
  if (!process.env.DISPLAY || !process.env.DBUS_SESSION_BUS_ADDRESS) {
    throw new Error('no X display or session bus: run this inside ./scripts/desktop-session');
  }
  if (!existsSync(binary)) throw new Error(`no shell binary at ${binary}: build the release shell first`);
  if (!trayHost || !existsSync(trayHost)) throw new Error('ZOBRIN_TRAY_HOST must name the built tray host');
  if (!existsSync(path.join(root, 'web', 'dist', 'index.html'))) throw new Error('web/dist is missing: build the web client');

  const scratch = mkdtempSync(path.join(tmpdir(), 'zobrin-journey-'));
  const dataDir = path.join(scratch, 'server');
  const home = path.join(scratch, 'home');
  mkdirSync(dataDir);
  mkdirSync(home);
  // The shell keeps its web storage under the user's data directory: a fresh one means a signed-out first run.
  // GTK without animations: the page then prefers reduced motion, so the idle header's example intent stands still
  // and the picture checks below compare settled pages.
  mkdirSync(path.join(home, 'config', 'gtk-3.0'), { recursive: true });
  writeFileSync(path.join(home, 'config', 'gtk-3.0', 'settings.ini'), '[Settings]\ngtk-enable-animations=0\n');
  const shellEnv = {
    ...process.env,
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_CONFIG_HOME: path.join(home, 'config'),
  };
  const email = `journey.${randomBytes(4).toString('hex')}@example.test`;
  const intent = `Draft the quarterly report ${randomBytes(2).toString('hex')}`;

  /** @type {{ pid: number }} */ let shell = { pid: 0 };
  /** @type {number} */ let mainWindow = 0;
  /** @type {number} */ let panel = 0;
  /** @type {{ name: string, path: string }} */ let trayItem = { name: '', path: '' };
  /** @type {string} */ let token = '';
  /** @type {string} */ let handoffCode = '';
  /** @type {any} */ let session = null;
  let sessionSeenAt = 0;
  let sessionId = '';
  /** @type {() => string} */ let serverLog = () => '';
  /** @type {ReturnType<typeof start>} */ let host;

  let signedIn = false;
  let stopMode = false;
  /** The page reloads signed in: a picture that differs from the sign-in page and holds still. */
  const settledSignedIn = async () => {
    const signedOut = path.join(artifacts, '01-main-window-signed-out.png');
    const copy = path.join(artifacts, 'settle.png');
    let previous = '';
    const shot = await waitFor('the signed-in page painted and settled', 20_000, async () => {
      const file = await screenshot(mainWindow, '03-main-window-signed-in.png');
      const settled = previous !== '' && (await differentPixels(previous, file)) < 200;
      const away = (await differentPixels(signedOut, file)) > 2000;
      await run('cp', [file, copy]);
      previous = copy;
      return settled && away ? file : undefined;
    });
    rmSync(copy, { force: true });
    return shot;
  };

  /** @type {[string, () => Promise<string>][]} */
  const steps = [
    [
      'local server starts on port 3000 with a fresh data directory and the development outbox',
      async () => {
        await waitFor('port 3000 free (another test run may hold it)', 90_000, async () =>
          (await portTaken(port)) ? undefined : true,
        );
        const server = start('npm', ['run', '--silent', 'start', '-w', 'server'], {
          ...process.env,
          ZOBRIN_SERVER_DATA_DIR: dataDir,
          ZOBRIN_SERVER_DEV_OUTBOX: 'true',
          ZOBRIN_SERVER_CODE_REQUESTS_PER_WINDOW: '1000',
          ZOBRIN_SERVER_LOG_LEVEL: 'info', // the request log is kept as an artifact
        }, 'server.log');
        serverLog = server.text;
        await waitFor('GET /health', 60_000, async () => {
          if (server.child.exitCode !== null) throw new StepFailure(`the server exited: ${server.text()}`);
          return (await fetch(`${origin}/health`)).ok ? true : undefined;
        });
        return `data in ${dataDir}`;
      },
    ],
    [
      'a user signs in with the e-mailed code and gets a desktop hand-off code',
      async () => {
        await api('POST', '/v1/auth/magic-link/request', { body: { email } });
        const code = await waitFor('the sign-in code in the outbox', 10_000, async () => {
          const mail = await api('GET', `/dev/outbox?email=${encodeURIComponent(email)}&limit=5`);
          return mail.data.find((/** @type {any} */ m) => /^\d{6}$/.test(m.code ?? ''))?.code;
        });
        const answer = await api('POST', '/v1/auth/verify-code', { body: { email, code } });
        token = answer.access_token;
        if (!token) throw new StepFailure(`no access token in the sign-in answer: ${JSON.stringify(answer)}`);
        // A new workspace starts in onboarding; the journey is about a user past it.
        await api('POST', '/v1/onboarding/steps/choose_intent/complete', { token, body: {} });
        // What the desktop hand-off page does in the browser for a signed-in user.
        handoffCode = (await api('POST', '/v1/auth/desktop/handoff', { token, body: {} })).code;
        if (!handoffCode) throw new StepFailure('the hand-off answer has no code');
        return `${email}, hand-off code received`;
      },
    ],
    [
      'a tray host is on the session bus',
      async () => {
        host = start(trayHost, ['serve'], process.env, 'tray-host.log');
        await waitFor('the tray host ready', 10_000, async () => (host.text().includes('ready') ? true : undefined));
        return 'org.kde.StatusNotifierWatcher owned';
      },
    ],
    [
      'the shell starts signed out: main window "Zobrin" 1280 × 800 with a painted page',
      async () => {
        const launched = start(binary, [], shellEnv, 'shell.log');
        shell = { pid: launched.child.pid ?? 0 };
        mainWindow = await waitFor('a visible window titled "Zobrin"', 30_000, async () => {
          if (launched.child.exitCode !== null) {
            const said = launched.text().trim().split('\n').slice(-2).join(' / ');
            throw new StepFailure(`the shell exited with status ${launched.child.exitCode}: ${said}`);
          }
          return visibleWindow(shell.pid, 'Zobrin');
        });
        const size = await geometry(mainWindow);
        if (size.width !== 1280 || size.height !== 800) throw new StepFailure(`main window is ${size.width} × ${size.height}`);
        const shot = await waitFor('the page painted', 30_000, async () => {
          const file = await screenshot(mainWindow, '01-main-window-signed-out.png');
          return (await colours(file)) > 8 ? file : undefined;
        });
        return path.basename(shot);
      },
    ],
    [
      'the tray icon registers with the idle menu and an empty title',
      async () => {
        const line = await waitFor('a StatusNotifierItem registration', 15_000, async () =>
          /registered (\S+) (\S+)/.exec(host.text()) ?? undefined,
        );
        trayItem = { name: line[1], path: line[2] };
        /** @type {TraySnapshot | undefined} */ let last;
        const tray = await waitFor('the idle tray', 5000, async () => {
          last = await traySnapshot(trayItem);
          return last.label === '' && sameList(menuLabels(last), IDLE_MENU) ? last : undefined;
        }, () => describeTray(last));
        writeFileSync(path.join(artifacts, '02-tray-idle.json'), JSON.stringify(tray, null, 2));
        return `item ${trayItem.path} (id ${JSON.stringify(tray.id)}), ${describeTray(tray)}`;
      },
    ],
    [
      'a second launch with zobrin://auth/callback?code=… signs the shell in (desktop code exchange)',
      async () => {
        const address = `zobrin://auth/callback?code=${encodeURIComponent(handoffCode)}`;
        const second = start(binary, [address], shellEnv, 'shell-second-launch.log');
        const status = await waitFor('the second launch to hand over and exit', 20_000, async () =>
          second.child.exitCode ?? undefined,
        );
        if (status !== 0) throw new StepFailure(`the second launch exited with ${status}`);
        // The exchange is seen at the server as a sign-in of the device "Zobrin Desktop".
        await waitFor('a "Zobrin Desktop" sign-in at the server', 15_000, async () =>
          desktopSignIns(dataDir, email) > 0 ? true : undefined,
        ).catch(async (error) => {
          await screenshot(mainWindow, '02-main-window-after-deep-link.png').catch(() => undefined);
          throw error;
        });
        signedIn = true;
        return `desktop sign-in recorded at the server; ${path.basename(await settledSignedIn())}`;
      },
    ],
    [
      'the shell is signed in (through the deep link, else with the e-mailed code typed on its sign-in page)',
      async () => {
        if (signedIn) return 'signed in by the deep link';
        // The user's other way in: the shell's own sign-in page, a new code e-mailed and typed.
        await run('xdotool', ['windowactivate', '--sync', String(mainWindow)]).catch(() => undefined);
        const before = (await api('GET', `/dev/outbox?email=${encodeURIComponent(email)}&limit=20`)).data.length;
        await run('xdotool', ['mousemove', '--window', String(mainWindow), '640', '566', 'click', '1']);
        await sleep(300);
        await run('xdotool', ['type', '--delay', '15', email]);
        await run('xdotool', ['key', 'Return']);
        const code = await waitFor('a new sign-in code e-mailed after the page asked', 10_000, async () => {
          const mail = (await api('GET', `/dev/outbox?email=${encodeURIComponent(email)}&limit=20`)).data;
          return mail.length > before ? mail[0].code ?? undefined : undefined;
        }).catch(async (error) => {
          await screenshot(mainWindow, '02-main-window-sign-in-page.png').catch(() => undefined);
          const preflights = serverLog().match(/"method":"OPTIONS","url":"[^"]*"/g) ?? [];
          if (preflights.length) {
            throw new StepFailure(`${error.message}; the server saw only the CORS preflight ` +
              `${preflights.at(-1)} from the shell's page and refused it (server.log, 02-main-window-sign-in-page.png)`);
          }
          throw error;
        });
        await sleep(800); // the code field takes focus
        await run('xdotool', ['type', '--delay', '40', code]);
        await run('xdotool', ['key', 'Return']);
        await waitFor('a sign-in by the shell at the server', 15_000, async () =>
          webSignIns(dataDir, email) > 1 ? true : undefined,
        );
        return `signed in with the e-mailed code on the shell's page; ${path.basename(await settledSignedIn())}`;
      },
    ],
    [
      'Ctrl+Shift+S opens the 620 × 168 quick panel, focused, above the main window; the page fits it to its card',
      async () => {
        await run('xdotool', ['windowactivate', '--sync', String(mainWindow)]).catch(() => undefined);
        await waitFor('the main window focused', 5000, async () => ((await focusedIs(mainWindow)) ? true : undefined));
        await sleep(1000); // the signed-in page settles before the shortcut
        await run('xdotool', ['key', '--clearmodifiers', 'ctrl+shift+s']);
        panel = await waitFor('a visible window titled "Zobrin Quick Capture"', 10_000, () =>
          visibleWindow(shell.pid, 'Zobrin Quick Capture'),
        );
        const first = await geometry(panel);
        await waitFor('the panel focused', 5000, async () => ((await focusedIs(panel)) ? true : undefined));
        // A user types once the field is there: wait for the quick page to be painted.
        const shot = await waitFor('the quick page painted in the panel', 20_000, async () => {
          const file = await screenshot(panel, '04-quick-panel-start.png');
          return (await colours(file)) > 50 ? file : undefined;
        });
        const fitted = await waitForPanelToFitCard(panel, '04-quick-panel-fitted.png');
        const settled = await geometry(panel);
        writeFileSync(path.join(artifacts, '04-quick-panel-geometry.json'), JSON.stringify({ first, settled }));
        if (first.width !== 620 || first.height !== 168) {
          throw new StepFailure(`the panel appeared at ${first.width} × ${first.height}`);
        }
        if (settled.width !== 620) throw new StepFailure(`the panel's width became ${settled.width}`);
        const state = await output('xprop', ['-id', String(panel), '_NET_WM_STATE']);
        if (!state.includes('_NET_WM_STATE_ABOVE')) throw new StepFailure(`the panel is not kept above: ${state}`);
        return `appeared 620 × 168, fitted to its card at ${settled.width} × ${settled.height}, kept above; ${path.basename(shot)}, ${path.basename(fitted)}`;
      },
    ],
    [
      'typing an intent and Enter starts a session on the server with that intent',
      async () => {
        await run('xdotool', ['type', '--delay', '25', intent]);
        // The typed text gives a pick, which enables the blue Start button.
        /** @type {string} */ let tint = 'unknown';
        await waitFor('the Start button enabled (blue) by the typed text', 5000, async () => {
          tint = await buttonTint(await screenshot(panel, '05-quick-panel-typed.png'));
          return tint === 'blue' ? true : undefined;
        }, () => `the button is ${tint}`);
        // The pick row makes the card taller; the window follows it.
        await waitForPanelToFitCard(panel, '05-quick-panel-typed.png');
        await run('xdotool', ['key', 'Return']);
        /** @type {any[]} */ let last = [];
        session = await waitFor('an active session at the server', 10_000, async () => {
          last = (await api('GET', '/v1/sessions?state=active&limit=5', { token })).data;
          return last.find((s) => s.intent_text === intent);
        }, () => JSON.stringify(last.map((s) => s.intent_text)));
        sessionSeenAt = Date.now();
        sessionId = session.id ?? session.session_id;
        return `session ${sessionId} "${session.intent_text}" (${session.state})`;
      },
    ],
    [
      'the main window shows the session within 2 s',
      async () => {
        // The page's text cannot be read from outside the shell's web view (its accessibility tree does not reach
        // the web content under Xvfb), so this is a picture check of the bar at the top of every signed-in page:
        // within 2 s of the session reaching the server, the top 60 rows of the main window no longer look as
        // they did signed in and idle. (The centred quick panel does not reach that band.) Screenshot kept.
        const before = path.join(artifacts, '03-main-window-signed-in.png');
        const deadline = sessionSeenAt + 2000;
        /** @type {string} */ let last = 'nothing compared';
        const file = await waitFor('the session bar at the top of the main window', Math.max(0, deadline - Date.now()), async () => {
          const shot = await screenshot(mainWindow, '06-main-window-session.png');
          const changed = await differentPixels(before, shot, '1280x60+0+0');
          last = `${changed} pixels of the top band differ from the idle page`;
          return changed > 300 ? shot : undefined;
        }, () => last);
        return `${path.basename(file)}: ${last}, ${((Date.now() - sessionSeenAt) / 1000).toFixed(1)} s after the start`;
      },
    ],
    [
      'the tray title reads "0m" and its menu shows "▶ " + the intent',
      async () => {
        /** @type {TraySnapshot | undefined} */ let last;
        const tray = await waitFor('the running tray', 5000, async () => {
          last = await traySnapshot(trayItem);
          return last.label === '0m' && sameList(menuLabels(last), runningMenu(intent)) ? last : undefined;
        }, () => describeTray(last));
        writeFileSync(path.join(artifacts, '07-tray-running.json'), JSON.stringify(tray, null, 2));
        if (tray.menu[0].enabled) throw new StepFailure('the session line can be chosen; it should be greyed');
        return describeTray(tray);
      },
    ],
    [
      'the quick panel closes itself after the start',
      async () => {
        await waitFor('the panel hidden', 5000, async () => ((await viewable(panel)) ? undefined : true));
        return 'hidden';
      },
    ],
    [
      '"Stop Session…" from the tray menu opens the quick panel in stop mode',
      async () => {
        await output(trayHost, ['click', trayItem.name, trayItem.path, 'Stop Session…']);
        await waitFor('the panel shown again', 5000, async () => ((await viewable(panel)) ? true : undefined));
        await waitFor('the panel focused', 5000, async () => ((await focusedIs(panel)) ? true : undefined));
        // Stop mode shows a red Stop button where start mode shows a blue Start button.
        /** @type {string} */ let tint = 'unknown';
        const shot = await waitFor('the panel in stop mode (red button)', 5000, async () => {
          const file = await screenshot(panel, '08-quick-panel-stop.png');
          tint = await buttonTint(file);
          return tint === 'red' ? file : undefined;
        }, () => `the button reads ${tint}`);
        stopMode = true;
        return `${path.basename(shot)}: the submit button is red`;
      },
    ],
    [
      'the panel is in stop mode (opened so from the tray, else by its "Stop session" tab)',
      async () => {
        if (stopMode) return 'opened in stop mode from the tray';
        if (!(await viewable(panel))) throw new StepFailure('the panel is not shown');
        // The tab row reads "Add to plate", "Start session", "Stop session" (shown while a session runs).
        await run('xdotool', ['mousemove', '--window', String(panel), '305', '40', 'click', '1']);
        /** @type {string} */ let tint = 'unknown';
        const shot = await waitFor('the panel in stop mode (red button) after its tab was chosen', 5000, async () => {
          const file = await screenshot(panel, '08-quick-panel-stop-by-tab.png');
          tint = await buttonTint(file);
          return tint === 'red' ? file : undefined;
        }, () => `the button reads ${tint}`);
        await waitFor('the panel focused', 5000, async () => ((await focusedIs(panel)) ? true : undefined));
        return `${path.basename(shot)}: the "Stop session" tab chosen, the submit button is red`;
      },
    ],
    [
      'Enter in stop mode closes the session on the server',
      async () => {
        await run('xdotool', ['key', 'Return']);
        /** @type {any} */ let last;
        const closed = await waitFor('the session closed at the server', 10_000, async () => {
          last = (await api('GET', `/v1/sessions/${sessionId}`, { token })).data;
          return last.state !== 'active' && last.state !== 'paused' ? last : undefined;
        }, () => JSON.stringify({ state: last?.state }));
        const active = (await api('GET', '/v1/sessions?state=active,paused&limit=5', { token })).data;
        if (active.length) throw new StepFailure(`sessions still open: ${JSON.stringify(active.map((s) => s.id))}`);
        return `session ${sessionId} is ${closed.state}`;
      },
    ],
    [
      'the tray returns to the idle menu with an empty title and the main window drops the session bar',
      async () => {
        /** @type {TraySnapshot | undefined} */ let last;
        const tray = await waitFor('the idle tray', 5000, async () => {
          last = await traySnapshot(trayItem);
          return last.label === '' && sameList(menuLabels(last), IDLE_MENU) ? last : undefined;
        }, () => describeTray(last));
        writeFileSync(path.join(artifacts, '09-tray-idle-again.json'), JSON.stringify(tray, null, 2));
        await waitFor('the panel hidden', 5000, async () => ((await viewable(panel)) ? undefined : true));
        // The main window's session header goes away: its top band no longer looks as it did while the session ran.
        // (The idle header that returns is not the first one pixel for pixel: it now offers the stopped session.)
        /** @type {string} */ let band = 'nothing compared';
        await waitFor('the session bar gone from the main window', 5000, async () => {
          const shot = await screenshot(mainWindow, '10-main-window-after-stop.png');
          const changed = await differentPixels(path.join(artifacts, '06-main-window-session.png'), shot, '1280x60+0+0');
          band = `${changed} pixels of the top band differ from the running page`;
          return changed > 300 ? true : undefined;
        }, () => band);
        return `${describeTray(tray)}; main window top band no longer shows the session`;
      },
    ],
    [
      '"Check for Updates…" from the tray answers in the main window with a card',
      async () => {
        await output(trayHost, ['click', trayItem.name, trayItem.path, 'Check for Updates…']);
        // The card has come when the corner differs from the idle page and has stopped moving (toasts slide in).
        const idle = path.join(artifacts, '10-main-window-after-stop.png');
        const previous = path.join(scratch, 'update-check-previous.png');
        /** @type {number[]} */ const seen = [];
        const shot = await waitFor('an update card settled in the main window\'s toast corner', 45_000, async () => {
          const file = await screenshot(mainWindow, '11-main-window-update-check.png');
          const changed = await differentPixels(idle, file, TOAST_CORNER);
          const moving = seen.length ? await differentPixels(previous, file, TOAST_CORNER) : Number.POSITIVE_INFINITY;
          seen.push(changed);
          copyFileSync(file, previous);
          return changed > 5000 && moving === 0 ? file : undefined;
        }, () => `changed pixels ${JSON.stringify(seen)}`);
        return `${path.basename(shot)}: ${seen[seen.length - 1]} pixels of the toast corner changed`;
      },
    ],
    [
      'a primary click on the tray icon opens the quick panel to start a session; Escape closes it',
      async () => {
        await output(trayHost, ['activate', trayItem.name, trayItem.path]);
        await waitFor('the panel shown', 5000, async () => ((await viewable(panel)) ? true : undefined));
        await waitFor('the panel focused', 5000, async () => ((await focusedIs(panel)) ? true : undefined));
        const shot = await waitForPanelToFitCard(panel, '12-quick-panel-tray-click.png');
        // No session runs now, so the panel opens on "Start session" (with one running it would be "Add to plate").
        const mode = await chosenTab(shot);
        if (mode !== 'start-session') throw new StepFailure(`the panel opened on ${mode}, not start-session`);
        await run('xdotool', ['key', 'Escape']);
        await waitFor('the panel hidden by Escape', 5000, async () => ((await viewable(panel)) ? undefined : true));
        return `${path.basename(shot)}: opened on the "Start session" tab, hidden by Escape`;
      },
    ],
  ];

  let stopped = '';
  for (const [name, body] of steps) {
    if (stopped) {
      results.push({ name, status: 'skip', detail: `not run: ${stopped}` });
      log(`SKIP  ${name} (${stopped})`);
      continue;
    }
    log(`....  ${name}`);
    try {
      const detail = await body();
      const gap = KNOWN_GAPS[name];
      results.push({ name, status: 'pass', detail: gap ? `${detail} (listed as a known gap: remove it)` : detail });
      log(`PASS  ${name}: ${detail}`);
    } catch (error) {
      const detail = error instanceof Error ? error.message : String(error);
      const gap = KNOWN_GAPS[name];
      if (gap) {
        results.push({ name, status: 'skip', detail: `known gap: ${gap} (observed: ${detail})` });
        log(`SKIP  ${name}: known gap: ${gap}\n          observed: ${detail}`);
        if (!CONTINUES.has(name)) stopped = 'an earlier step is a known gap';
      } else {
        results.push({ name, status: 'fail', detail });
        log(`FAIL  ${name}: ${detail}`);
        if (!CONTINUES.has(name)) stopped = 'an earlier step failed';
      }
      await screenshotsOnFailure(shell.pid);
    }
  }
  await stopChildren();
  rmSync(scratch, { recursive: true, force: true });
}

/** Screenshots of whatever the shell shows when a step fails. @param {number} pid */
async function screenshotsOnFailure(pid) {
  if (!pid) return;
  for (const [title, name] of [['Zobrin', 'failure-main-window.png'], ['Zobrin Quick Capture', 'failure-quick-panel.png']]) {
    const window = await visibleWindow(pid, title);
    if (window) await screenshot(window, name).catch(() => undefined);
  }
}

/** How many sign-ins of this user from a web page (a browser or the shell's page) the server recorded. */
function webSignIns(/** @type {string} */ dataDir, /** @type {string} */ email) {
  return countFamilies(dataDir, email, "f.device_type = 'web'");
}

/** How many desktop sign-ins of this user the server recorded. @param {string} dataDir @param {string} email */
function desktopSignIns(dataDir, email) {
  return countFamilies(dataDir, email, "f.device_name = 'Zobrin Desktop'");
}

/** @param {string} dataDir @param {string} email @param {string} condition */
function countFamilies(dataDir, email, condition) {
  // The SQLite driver is the server's own dependency; the database is opened read-only.
  const Database = createRequire(path.join(root, 'server', 'package.json'))('better-sqlite3');
  const db = new Database(path.join(dataDir, 'zobrin.sqlite'), { readonly: true, fileMustExist: true });
  try {
    db.pragma('busy_timeout = 5000');
    const row = db
      .prepare(
        `SELECT count(*) AS n FROM token_families f JOIN users u ON u.user_id = f.user_id
         WHERE lower(u.email) = lower(?) AND ${condition}`,
      )
      .get(email);
    return Number(row.n);
  } finally {
    db.close();
  }
}

const timeout = setTimeout(() => {
  log('FAIL  the journey did not finish within 170 s');
  process.exitCode = 1;
  void stopChildren().then(() => process.exit(1));
}, 170_000);

main()
  .catch((error) => {
    results.push({ name: 'set-up', status: 'fail', detail: error instanceof Error ? error.message : String(error) });
    log(`FAIL  ${error instanceof Error ? error.message : String(error)}`);
  })
  .finally(async () => {
    clearTimeout(timeout);
    await stopChildren();
    writeFileSync(path.join(artifacts, 'results.json'), JSON.stringify(results, null, 2));
    const failed = results.filter((r) => r.status === 'fail');
    const skipped = results.filter((r) => r.status === 'skip');
    console.log(
      `\ndesktop journey: ${results.length - failed.length - skipped.length} passed, ${failed.length} failed, ` +
        `${skipped.length} skipped; artifacts in ${artifacts}`,
    );
    for (const r of skipped) console.log(`  skipped: ${r.name}: ${r.detail}`);
    for (const r of failed) console.log(`  FAILED:  ${r.name}: ${r.detail}`);
    process.exitCode = failed.length ? 1 : 0;
  });

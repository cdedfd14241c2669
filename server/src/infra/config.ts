import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseServerKey } from './server-key.js';

/** Every setting of the server. Read once at start from ZOBRIN_SERVER_* variables (see README). */
export interface ServerConfig {
  port: number;
  host: string;
  dataDir: string;
  /** The key that seals secrets at rest; null: a random key kept in `<dataDir>/keys/server.key`. */
  serverSecretKey: Buffer | null;
  /** SQLite file; ":memory:" is refused, tests pass a file in a temporary directory. */
  databaseFile: string;
  /** Threads that answer the large reads beside the request thread; 0 answers them in the request's turn. */
  readWorkers: number;
  webOrigin: string;
  allowedOrigins: string[];
  webDistDir: string;
  bodyLimitBytes: number;
  logLevel: string;
  accessTokenTtlSeconds: number;
  refreshTokenTtlSeconds: number;
  signInCodeTtlSeconds: number;
  magicLinkTtlSeconds: number;
  handoffTtlSeconds: number;
  selectionTokenTtlSeconds: number;
  inviteTtlSeconds: number;
  signInCodeMaxAttempts: number;
  codeRequestsPerWindow: number;
  rateLimitWindowSeconds: number;
  /** "last_used" signs a multi-workspace account into its last workspace; "ask" answers a selection token. */
  workspaceChoice: 'last_used' | 'ask';
  devOutbox: boolean;
  inferenceDelayMs: number;
  /** Largest attachment upload. */
  attachmentLimitBytes: number;
  /** An OpenAI-compatible model server the user runs (chat completions, embeddings); null: built-in answers only. */
  languageModel: { baseUrl: string; apiKey: string | null; chatModel: string; embeddingModel: string | null } | null;
  smtp: SmtpConfig | null;
  /** HTTPS with configured files or a self-signed certificate for the named addresses; null serves plain HTTP. */
  tls: TlsConfig | null;
  /** Plain HTTP on a non-loopback address only when this is set. */
  allowPlainHttp: boolean;
  build: { version: string; commit: string; built: string };
  /** E-mail addresses (lower case) of the people who may use the operator console; empty: nobody. */
  operatorEmails: string[];
}

export interface SmtpConfig {
  host: string;
  port: number;
  secure: boolean;
  user: string | null;
  password: string | null;
  from: string;
}

export type TlsConfig = { kind: 'files'; certFile: string; keyFile: string } | { kind: 'self-signed'; names: string[] };

export class ConfigError extends Error {}

type Env = Record<string, string | undefined>;

const PREFIX = 'ZOBRIN_SERVER_';
const serverPackageDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

function defaultDataDir(env: Env): string {
  const base = env.XDG_DATA_HOME && path.isAbsolute(env.XDG_DATA_HOME)
    ? env.XDG_DATA_HOME
    : path.join(os.homedir(), '.local', 'share');
  return path.join(base, 'zobrin-server');
}

class Reader {
  constructor(private readonly env: Env) {}

  raw(name: string): string | undefined {
    const value = this.env[PREFIX + name];
    return value === undefined || value.trim() === '' ? undefined : value.trim();
  }

  string(name: string, fallback: string): string {
    return this.raw(name) ?? fallback;
  }

  int(name: string, fallback: number, min: number, max: number): number {
    const value = this.raw(name);
    if (value === undefined) return fallback;
    const parsed = Number(value);
    if (!Number.isInteger(parsed) || parsed < min || parsed > max) {
      throw new ConfigError(`${PREFIX}${name} must be an integer from ${min} to ${max}, got "${value}"`);
    }
    return parsed;
  }

  bool(name: string, fallback: boolean): boolean {
    const value = this.raw(name);
    if (value === undefined) return fallback;
    if (['1', 'true', 'yes', 'on'].includes(value.toLowerCase())) return true;
    if (['0', 'false', 'no', 'off'].includes(value.toLowerCase())) return false;
    throw new ConfigError(`${PREFIX}${name} must be true or false, got "${value}"`);
  }

  oneOf<T extends string>(name: string, fallback: T, allowed: readonly T[]): T {
    const value = this.raw(name);
    if (value === undefined) return fallback;
    if (!(allowed as readonly string[]).includes(value)) {
      throw new ConfigError(`${PREFIX}${name} must be one of ${allowed.join(', ')}, got "${value}"`);
    }
    return value as T;
  }

  origin(name: string, fallback: string): string {
    const value = this.string(name, fallback);
    return normaliseOrigin(value, PREFIX + name);
  }
}

function normaliseOrigin(value: string, settingName: string): string {
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    throw new ConfigError(`${settingName} must be an origin such as http://localhost:3000, got "${value}"`);
  }
  // Custom schemes (the shell's zobrin-app://localhost) have an opaque URL origin, so build it by hand.
  return `${url.protocol}//${url.host}`;
}

const isLoopback = (host: string) => host === 'localhost' || host === '::1' || /^127\.\d+\.\d+\.\d+$/.test(host);

function readTls(read: Reader): TlsConfig | null {
  const certFile = read.raw('TLS_CERT_FILE');
  const keyFile = read.raw('TLS_KEY_FILE');
  const selfSigned = read.raw('TLS_SELF_SIGNED');
  if ((certFile === undefined) !== (keyFile === undefined)) {
    throw new ConfigError(`${PREFIX}TLS_CERT_FILE and ${PREFIX}TLS_KEY_FILE must be set together`);
  }
  if (certFile && keyFile) return { kind: 'files', certFile: path.resolve(certFile), keyFile: path.resolve(keyFile) };
  if (selfSigned === undefined) return null;
  const names = selfSigned.split(',').map((name) => name.trim()).filter(Boolean);
  const bad = names.find((name) => net.isIP(name) === 0 && !/^[a-z0-9]([a-z0-9-]*[a-z0-9])?(\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)*$/i.test(name));
  if (names.length === 0 || bad !== undefined) {
    throw new ConfigError(`${PREFIX}TLS_SELF_SIGNED must list the addresses or host names teammates use, such as 192.168.1.5, got "${selfSigned}"`);
  }
  return { kind: 'self-signed', names: [...new Set(['localhost', '127.0.0.1', ...names])] };
}

function readLanguageModel(read: Reader): ServerConfig['languageModel'] {
  const baseUrl = read.raw('LLM_BASE_URL');
  if (baseUrl === undefined) return null;
  let url: URL;
  try {
    url = new URL(baseUrl);
  } catch {
    url = new URL('invalid:');
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') {
    throw new ConfigError(`${PREFIX}LLM_BASE_URL must be an http(s) address such as http://127.0.0.1:8080/v1, got "${baseUrl}"`);
  }
  return {
    baseUrl,
    apiKey: read.raw('LLM_API_KEY') ?? null,
    chatModel: read.string('LLM_CHAT_MODEL', 'default'),
    embeddingModel: read.raw('LLM_EMBEDDING_MODEL') ?? null,
  };
}

function readServerSecretKey(read: Reader): Buffer | null {
  const text = read.raw('SECRET_KEY');
  if (text === undefined) return null;
  const key = parseServerKey(text);
  if (!key) throw new ConfigError(`${PREFIX}SECRET_KEY must be 32 bytes as 64 hexadecimal digits or base64 (e.g. from "openssl rand -hex 32")`);
  return key;
}

/** Builds the validated configuration from the environment; throws ConfigError with a readable message. */
/** One read worker per spare core, at most two; none on a single core, where a worker only adds copying. */
export function defaultReadWorkerCount(cores = os.availableParallelism()): number {
  return Math.max(0, Math.min(2, cores - 1));
}

export function loadConfig(env: Env = process.env): ServerConfig {
  const read = new Reader(env);
  const dataDir = path.resolve(read.string('DATA_DIR', defaultDataDir(env)));
  const webOrigin = read.origin('WEB_ORIGIN', 'http://localhost:3000');
  const shellOrigin = read.origin('SHELL_ORIGIN', 'zobrin-app://localhost');
  const extraOrigins = (read.raw('EXTRA_ORIGINS') ?? '')
    .split(',')
    .map((item) => item.trim())
    .filter(Boolean)
    .map((item) => normaliseOrigin(item, PREFIX + 'EXTRA_ORIGINS'));

  const smtpHost = read.raw('SMTP_HOST');
  const smtp: SmtpConfig | null = smtpHost
    ? {
        host: smtpHost,
        port: read.int('SMTP_PORT', 587, 1, 65535),
        secure: read.bool('SMTP_SECURE', false),
        user: read.raw('SMTP_USER') ?? null,
        password: read.raw('SMTP_PASSWORD') ?? null,
        from: read.string('SMTP_FROM', 'Zobrin <no-reply@localhost>'),
      }
    : null;

  const host = read.string('HOST', '127.0.0.1');
  const tls = readTls(read);
  const allowPlainHttp = read.bool('ALLOW_PLAIN_HTTP', false);
  if (!tls && !allowPlainHttp && !isLoopback(host)) {
    throw new ConfigError(
      `${PREFIX}HOST=${host} would serve a network in plain HTTP, where tokens and codes can be read in transit: ` +
        `set ${PREFIX}TLS_SELF_SIGNED (or ${PREFIX}TLS_CERT_FILE and ${PREFIX}TLS_KEY_FILE), or ${PREFIX}ALLOW_PLAIN_HTTP=true`,
    );
  }

  return {
    port: read.int('PORT', 3000, 0, 65535),
    host,
    dataDir,
    serverSecretKey: readServerSecretKey(read),
    databaseFile: path.resolve(read.string('DATABASE_FILE', path.join(dataDir, 'zobrin.sqlite'))),
    readWorkers: read.int('READ_WORKERS', defaultReadWorkerCount(), 0, 16),
    webOrigin,
    allowedOrigins: [...new Set([webOrigin, shellOrigin, ...extraOrigins])],
    webDistDir: path.resolve(read.string('WEB_DIST', path.join(serverPackageDir, '..', 'web', 'dist'))),
    bodyLimitBytes: read.int('BODY_LIMIT_BYTES', 1024 * 1024, 1024, 64 * 1024 * 1024),
    logLevel: read.oneOf('LOG_LEVEL', 'info', ['fatal', 'error', 'warn', 'info', 'debug', 'trace', 'silent'] as const),
    accessTokenTtlSeconds: read.int('ACCESS_TOKEN_TTL_SECONDS', 15 * 60, 10, 24 * 3600),
    refreshTokenTtlSeconds: read.int('REFRESH_TOKEN_TTL_SECONDS', 30 * 24 * 3600, 60, 365 * 24 * 3600),
    signInCodeTtlSeconds: read.int('SIGN_IN_CODE_TTL_SECONDS', 10 * 60, 10, 3600),
    magicLinkTtlSeconds: read.int('MAGIC_LINK_TTL_SECONDS', 15 * 60, 10, 3600),
    handoffTtlSeconds: read.int('HANDOFF_TTL_SECONDS', 2 * 60, 10, 3600),
    selectionTokenTtlSeconds: read.int('SELECTION_TOKEN_TTL_SECONDS', 10 * 60, 10, 3600),
    inviteTtlSeconds: read.int('INVITE_TTL_SECONDS', 7 * 24 * 3600, 60, 90 * 24 * 3600),
    signInCodeMaxAttempts: read.int('SIGN_IN_CODE_MAX_ATTEMPTS', 5, 1, 20),
    codeRequestsPerWindow: read.int('CODE_REQUESTS_PER_WINDOW', 5, 1, 10_000_000),
    rateLimitWindowSeconds: read.int('RATE_LIMIT_WINDOW_SECONDS', 10 * 60, 1, 24 * 3600),
    workspaceChoice: read.oneOf('WORKSPACE_CHOICE', 'last_used', ['last_used', 'ask'] as const),
    devOutbox: read.bool('DEV_OUTBOX', false),
    inferenceDelayMs: read.int('INFERENCE_DELAY_MS', 1500, 0, 60_000),
    attachmentLimitBytes: read.int('ATTACHMENT_LIMIT_BYTES', 25 * 1024 * 1024, 1024, 1024 * 1024 * 1024),
    languageModel: readLanguageModel(read),
    operatorEmails: (read.raw('OPERATOR_EMAILS') ?? '').split(',').map((item) => item.trim().toLowerCase()).filter(Boolean),
    smtp,
    tls,
    allowPlainHttp,
    build: {
      version: read.string('VERSION', 'dev'),
      commit: read.string('COMMIT', 'unknown'),
      built: read.string('BUILT', new Date().toISOString()),
    },
  };
}

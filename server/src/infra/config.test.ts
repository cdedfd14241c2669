import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { ConfigError, loadConfig } from './config.js';

describe('loadConfig', () => {
  it('has safe defaults: loopback, port 3000, data under the user data directory, two origins', () => {
    const config = loadConfig({ XDG_DATA_HOME: '/home/ann/.data' });
    expect(config).toMatchObject({
      port: 3000,
      host: '127.0.0.1',
      dataDir: '/home/ann/.data/zobrin-server',
      allowedOrigins: ['http://localhost:3000', 'zobrin-app://localhost'],
      devOutbox: false,
      smtp: null,
      accessTokenTtlSeconds: 900,
    });
    expect(config.databaseFile).toBe(path.join('/home/ann/.data/zobrin-server', 'zobrin.sqlite'));
  });

  it('reads prefixed settings, including SMTP and extra origins', () => {
    const config = loadConfig({
      ZOBRIN_SERVER_PORT: '8080',
      ZOBRIN_SERVER_HOST: '0.0.0.0',
      ZOBRIN_SERVER_ALLOW_PLAIN_HTTP: 'true',
      ZOBRIN_SERVER_EXTRA_ORIGINS: 'http://192.168.1.5:3000/, http://office.lan',
      ZOBRIN_SERVER_SMTP_HOST: 'smtp.example.com',
      ZOBRIN_SERVER_DEV_OUTBOX: 'yes',
    });
    expect(config.port).toBe(8080);
    expect(config.allowedOrigins).toContain('http://192.168.1.5:3000');
    expect(config.allowedOrigins).toContain('http://office.lan');
    expect(config.smtp).toMatchObject({ host: 'smtp.example.com', port: 587, secure: false });
    expect(config.devOutbox).toBe(true);
  });

  it.each([
    ['ZOBRIN_SERVER_PORT', '70000'],
    ['ZOBRIN_SERVER_PORT', 'abc'],
    ['ZOBRIN_SERVER_DEV_OUTBOX', 'maybe'],
    ['ZOBRIN_SERVER_WEB_ORIGIN', 'not a url'],
    ['ZOBRIN_SERVER_WORKSPACE_CHOICE', 'random'],
    ['ZOBRIN_SERVER_TLS_CERT_FILE', '/only/the/cert.pem'],
    ['ZOBRIN_SERVER_TLS_SELF_SIGNED', 'bad name; rm -rf /'],
    ['ZOBRIN_SERVER_SECRET_KEY', 'short'],
    ['ZOBRIN_SERVER_SECRET_KEY', 'ab'.repeat(31)],
  ])('refuses %s=%s with a message naming the setting', (name, value) => {
    expect(() => loadConfig({ [name]: value })).toThrow(ConfigError);
    expect(() => loadConfig({ [name]: value })).toThrow(name);
  });

  it('reads the server secret key as hex or base64 and never repeats a refused one', () => {
    const key = Buffer.alloc(32, 7);
    expect(loadConfig({ ZOBRIN_SERVER_SECRET_KEY: key.toString('hex') }).serverSecretKey).toEqual(key);
    expect(loadConfig({ ZOBRIN_SERVER_SECRET_KEY: key.toString('base64') }).serverSecretKey).toEqual(key);
    expect(loadConfig({}).serverSecretKey).toBeNull();
    expect(() => loadConfig({ ZOBRIN_SERVER_SECRET_KEY: 'hunter2-secret' })).toThrow(/^(?!.*hunter2)/);
  });

  it.each(['0.0.0.0', '192.168.1.5', '::'])('refuses to serve %s in plain HTTP unless told to', (host) => {
    expect(() => loadConfig({ ZOBRIN_SERVER_HOST: host })).toThrow(/ALLOW_PLAIN_HTTP/);
    expect(loadConfig({ ZOBRIN_SERVER_HOST: host, ZOBRIN_SERVER_ALLOW_PLAIN_HTTP: 'true' }).tls).toBeNull();
    expect(loadConfig({ ZOBRIN_SERVER_HOST: host, ZOBRIN_SERVER_TLS_SELF_SIGNED: '192.168.1.5' }).tls).toEqual({
      kind: 'self-signed', names: ['localhost', '127.0.0.1', '192.168.1.5'],
    });
  });

  it.each(['127.0.0.1', 'localhost', '::1'])('serves the loopback address %s in plain HTTP', (host) => {
    expect(loadConfig({ ZOBRIN_SERVER_HOST: host }).tls).toBeNull();
  });
});

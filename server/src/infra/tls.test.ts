import { X509Certificate } from 'node:crypto';
import fs from 'node:fs';
import https from 'node:https';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp } from '../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_TLS_SELF_SIGNED: '192.168.77.5' });
});
afterAll(() => t.close());

function getHealth(origin: string, ca: Buffer): Promise<{ status: number; body: string }> {
  return new Promise((resolve, reject) => {
    https
      .get(`${origin}/health`, { ca }, (response) => {
        let body = '';
        response.on('data', (chunk) => (body += chunk));
        response.on('end', () => resolve({ status: response.statusCode ?? 0, body }));
      })
      .on('error', reject);
  });
}

describe('HTTPS with a self-signed certificate', () => {
  const certFile = () => `${t.dir}/tls/cert.pem`;

  it('makes a certificate for the LAN address, private to its owner, and prints its fingerprint', () => {
    const cert = new X509Certificate(fs.readFileSync(certFile()));
    expect(cert.subjectAltName).toContain('IP Address:192.168.77.5');
    expect(cert.subjectAltName).toContain('DNS:localhost');
    expect(fs.statSync(`${t.dir}/tls/key.pem`).mode & 0o777).toBe(0o600);
    expect(t.printed.join('\n')).toContain(`SHA-256 fingerprint is ${cert.fingerprint256}`);
  });

  it('serves HTTPS that a client trusting the certificate can reach', async () => {
    const address = await t.app.listen({ port: 0, host: '127.0.0.1' });
    expect(address).toMatch(/^https:/);
    const answer = await getHealth(address, fs.readFileSync(certFile()));
    expect(answer.status).toBe(200);
    expect(JSON.parse(answer.body)).toHaveProperty('version');
  });
});

import { execFileSync } from 'node:child_process';
import { X509Certificate } from 'node:crypto';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { ConfigError, type TlsConfig } from './config.js';

export interface TlsMaterial {
  key: Buffer;
  cert: Buffer;
  /** SHA-256 fingerprint of the certificate, as colon-separated hex, for teammates to compare. */
  fingerprint: string;
  certFile: string;
}

/**
 * The key and certificate to serve HTTPS with: the configured files, or a self-signed certificate for
 * the named LAN addresses, made once with openssl in <data dir>/tls and made again when the names change.
 */
export function loadTls(tls: TlsConfig, dataDir: string): TlsMaterial {
  const files = tls.kind === 'files' ? tls : ensureSelfSigned(tls.names, path.join(dataDir, 'tls'));
  let key: Buffer;
  let cert: Buffer;
  try {
    key = fs.readFileSync(files.keyFile);
    cert = fs.readFileSync(files.certFile);
  } catch (error) {
    throw new ConfigError(`cannot read the TLS key or certificate: ${(error as Error).message}`);
  }
  return { key, cert, fingerprint: new X509Certificate(cert).fingerprint256, certFile: files.certFile };
}

function subjectAltNames(names: string[]): string {
  return names.map((name) => (net.isIP(name) ? `IP:${name}` : `DNS:${name}`)).join(',');
}

function ensureSelfSigned(names: string[], dir: string): { keyFile: string; certFile: string } {
  const keyFile = path.join(dir, 'key.pem');
  const certFile = path.join(dir, 'cert.pem');
  const namesFile = path.join(dir, 'names');
  const wanted = subjectAltNames(names);
  if (fs.existsSync(certFile) && fs.existsSync(keyFile) && fs.existsSync(namesFile) && fs.readFileSync(namesFile, 'utf8') === wanted) {
    return { keyFile, certFile };
  }
  fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
  try {
    // Arguments are passed as a list, never through a shell; the names were checked by the configuration.
    execFileSync('openssl', [
      'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-days', '825',
      '-subj', '/CN=Zobrin local server', '-addext', `subjectAltName=${wanted}`, '-keyout', keyFile, '-out', certFile,
    ], { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (error) {
    throw new ConfigError(`could not make a self-signed certificate with openssl: ${(error as Error).message}`);
  }
  fs.chmodSync(keyFile, 0o600);
  fs.chmodSync(certFile, 0o600);
  fs.writeFileSync(namesFile, wanted, { mode: 0o600 });
  return { keyFile, certFile };
}

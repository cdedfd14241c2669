import { buildApp } from './app.js';
import { ConfigError, loadConfig } from './infra/config.js';

/** Starts the server with the settings from the environment and stops it cleanly on a signal. */
async function main(): Promise<void> {
  // Files the server makes (database, logs of SQLite, certificates) are its owner's alone.
  process.umask(0o077);
  let config;
  try {
    config = loadConfig();
  } catch (error) {
    if (error instanceof ConfigError) {
      console.error(`zobrin-server: ${error.message}`);
      process.exit(2);
    }
    throw error;
  }
  const app = await buildApp({ config });
  for (const signal of ['SIGINT', 'SIGTERM'] as const) {
    process.once(signal, () => {
      void app.close().then(() => process.exit(0));
    });
  }
  await app.listen({ port: config.port, host: config.host });
  app.log.info(`data in ${config.databaseFile}; web client from ${config.webDistDir}`);
  if (config.devOutbox) app.log.warn('the development outbox endpoint /dev/outbox is on (loopback callers only)');
}

void main();

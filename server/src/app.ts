import fastifyCors from '@fastify/cors';
import fastifyWebsocket from '@fastify/websocket';
import Fastify, { type FastifyInstance, type RouteOptions } from 'fastify';
import { decorateRequestsWithAuth } from './http/authentication.js';
import { seeOthersCommitsPerRequest } from './http/change-mark.js';
import { registerErrorHandler, sendError } from './http/error-handler.js';
import { registerJsonBodies } from './http/json-body.js';
import { refuseStrayUpgrades } from './http/socket.js';
import { registerWebClient } from './http/web-client.js';
import { calendarFormats } from './infra/calendar.js';
import { type Clock, systemClock } from './infra/clock.js';
import type { ServerConfig } from './infra/config.js';
import { openDatabase, secureDataDir } from './infra/database.js';
import { redactingStream } from './infra/redaction.js';
import { logSerializers } from './infra/request-log.js';
import { loadTls } from './infra/tls.js';
import devRoutes from './routes/dev/index.js';
import healthRoutes from './routes/health.js';
import v1Routes from './routes/v1/index.js';
import { buildServices, type Services } from './services.js';

declare module 'fastify' {
  interface FastifyInstance {
    services: Services;
  }
}

export interface AppOptions {
  config: ServerConfig;
  clock?: Clock;
  /** Where the local outbox prints mail; the console by default. */
  print?: (line: string) => void;
  /** A log destination for tests that read the log. */
  logStream?: NodeJS.WritableStream;
  /** Told of every route as it is registered (tests that walk every route use it). */
  observeRoute?: (route: RouteOptions) => void;
}

/** Builds the app: infrastructure, then domain services, then routes. Tests import this; server.ts listens. */
export async function buildApp({ config, clock = systemClock, print = (line) => console.log(line), logStream, observeRoute }: AppOptions): Promise<FastifyInstance> {
  secureDataDir(config.dataDir);
  const tls = config.tls ? loadTls(config.tls, config.dataDir) : null;
  const app = Fastify({
    ...(tls ? { https: { key: tls.key, cert: tls.cert } } : {}),
    logger: {
      level: config.logLevel,
      serializers: logSerializers,
      // Every line is redacted by pattern on its way out, whatever logged it.
      stream: redactingStream(logStream ?? process.stdout),
    },
    bodyLimit: config.bodyLimitBytes,
    trustProxy: false,
    ajv: { customOptions: { removeAdditional: false, coerceTypes: false, allErrors: false, formats: calendarFormats } },
    // Requests the router cannot even read (a malformed URL) get the same error shape as the rest.
    frameworkErrors: (error, _request, reply) => {
      void sendError(reply, 400, 'BAD_REQUEST', error.message);
    },
  });

  if (observeRoute) app.addHook('onRoute', observeRoute);

  // Infrastructure
  const db = openDatabase(config.databaseFile);
  const services = buildServices({ config, clock, db, log: app.log, print });
  app.decorate('services', services);
  app.addHook('onClose', async () => {
    services.scheduler.stop();
    services.liveRooms.closeAllRooms();
    services.jobs.stop();
    await services.jobs.idle();
    await services.reads.close();
    db.close();
  });
  if (tls) print(`HTTPS with the certificate ${tls.certFile}; its SHA-256 fingerprint is ${tls.fingerprint}`);
  seeOthersCommitsPerRequest(app, db);
  registerErrorHandler(app);
  registerJsonBodies(app);
  await app.register(fastifyCors, {
    origin: (origin, callback) => callback(null, origin === undefined || config.allowedOrigins.includes(origin)),
    methods: ['GET', 'HEAD', 'POST', 'PUT', 'PATCH', 'DELETE', 'OPTIONS'],
    allowedHeaders: ['Content-Type', 'Authorization', 'X-Admin-Session-Token'],
    maxAge: 600,
  });
  await app.register(fastifyWebsocket, { options: { maxPayload: config.bodyLimitBytes } });
  refuseStrayUpgrades(app);
  decorateRequestsWithAuth(app);

  // Routes
  await app.register(healthRoutes);
  await app.register(devRoutes, { prefix: '/dev' });
  await app.register(v1Routes, { prefix: '/v1' });
  await registerWebClient(app, config.webDistDir);
  // Jobs left due by an earlier run (a crash, a restart) run now.
  services.jobs.start();
  return app;
}

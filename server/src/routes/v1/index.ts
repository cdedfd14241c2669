import type { FastifyInstance } from 'fastify';
import { authenticateRoutes } from '../../http/authentication.js';
import authRoutes from './auth/index.js';
import goalRoutes from './goals/index.js';
import heartbeatRoutes from './heartbeat/index.js';
import meRoutes from './me/index.js';
import onboardingRoutes from './onboarding/index.js';
import plateRoutes from './plate/index.js';
import projectRoutes from './projects/index.js';
import sessionRoutes from './sessions/index.js';
import sessionListingRoutes from './sessions/listing.js';
import reportRoutes from './reports/index.js';
import timelineRoutes from './timeline/index.js';
import taskRoutes from './tasks/index.js';
import teamRoutes from './team/index.js';
import workspaceRoutes from './workspaces/index.js';

/** Every /v1 area; each folder mirrors its URL. */
export default async function v1Routes(app: FastifyInstance): Promise<void> {
  authenticateRoutes(app, app.services);
  await app.register(authRoutes, { prefix: '/auth' });
  await app.register(meRoutes);
  await app.register(workspaceRoutes);
  await app.register(teamRoutes);
  await app.register(onboardingRoutes);
  await app.register(sessionRoutes);
  await app.register(heartbeatRoutes);
  await app.register(plateRoutes);
  await app.register(taskRoutes);
  await app.register(goalRoutes);
  await app.register(projectRoutes);
  await app.register(sessionListingRoutes);
  await app.register(reportRoutes);
  await app.register(timelineRoutes);
}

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
import taskRoutes from './tasks/index.js';
import teamRoutes from './team/index.js';
import workspaceRoutes from './workspaces/index.js';
import focusRoutes from './focus/index.js';
import insightRoutes from './insights/index.js';
import dndRoutes from './me/dnd.js';
import notificationPreferenceRoutes from './me/notification-preferences.js';
import notificationRoutes from './notifications/index.js';
import reminderRoutes from './reminders/index.js';
import sessionTimesRoutes from './sessions/times.js';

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
  await app.register(notificationRoutes);
  await app.register(notificationPreferenceRoutes);
  await app.register(dndRoutes);
  await app.register(reminderRoutes);
  await app.register(focusRoutes);
  await app.register(sessionTimesRoutes);
  await app.register(insightRoutes);
}

import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { emptyBody } from '../schemas.js';

/** Steps of the first-run checklist the client reports; a workspace with none completed is sent to onboarding. */
export const ONBOARDING_STEPS = ['choose_intent', 'create_goal', 'create_project', 'invite_teammate', 'connect_source', 'first_session'];

export default async function onboardingRoutes(app: FastifyInstance): Promise<void> {
  const { workspaces, workspaceService, clock } = app.services;

  app.get('/onboarding/state', { schema: {} }, async (request) => {
    const { workspace, member } = membershipOf(request);
    return { data: workspaceService.record(workspace, member).onboarding_state };
  });

  app.post<{ Params: { step: string } }>(
    '/onboarding/steps/:step/complete',
    {
      schema: {
        params: { type: 'object', properties: { step: { enum: ONBOARDING_STEPS } }, required: ['step'] },
        body: emptyBody,
      },
    },
    async (request) => {
      const { workspace, member } = membershipOf(request);
      workspaces.completeOnboardingStep(workspace.workspace_id, request.params.step, isoAt(clock.now()));
      return { data: workspaceService.record(workspace, member).onboarding_state };
    },
  );
}

import type { FastifyInstance } from 'fastify';
import type { SetupInput } from '../../../../areas/onboarding/setup-service.js';
import { membershipOf } from '../../../../http/authentication.js';
import { body, email, oneOf, str } from '../../schemas.js';

/** The onboarding wizard's set-up of the caller's workspace. */
export default async function workspaceSetupRoutes(app: FastifyInstance): Promise<void> {
  app.post<{ Body: SetupInput }>(
    '/workspaces/setup',
    {
      schema: {
        body: body(
          {
            intent: oneOf('personal', 'team', 'freelance'),
            goal_title: str(500),
            project_name: str(200),
            client_name: str(200),
            invite_emails: { type: 'array', maxItems: 50, items: email },
          },
          ['intent'],
        ),
      },
    },
    async (request, reply) => {
      const { workspace, member } = membershipOf(request);
      reply.status(201);
      return { data: await app.services.setupService.run(workspace, member, request.body) };
    },
  );
}

import type { FastifyInstance } from 'fastify';
import type { SkillChanges } from '../../../areas/skills/skills-service.js';
import type { NeedingEntity, SkillLevel, SkillRelation } from '../../../areas/skills/skills-repository.js';
import { membershipOf } from '../../../http/authentication.js';
import { body, bool, id, nullableStr, oneOf, query, str } from '../schemas.js';

const name = str(80, 1);
const note = nullableStr(500);
const level = oneOf('learning', 'working', 'proficient', null);
const relation = oneOf('required', 'helpful', 'to_learn', null);
const needParams = {
  type: 'object',
  properties: { type: oneOf('task', 'project'), id, skill_id: id },
  required: ['type', 'id'],
};

/**
 * Skills: the vocabulary (listed and suggested to everyone, kept by owners and admins), the caller's own
 * skills with their self-declared levels, and the skills a task or project needs.
 */
export default async function skillRoutes(app: FastifyInstance): Promise<void> {
  const { skillsService } = app.services;

  app.get<{ Querystring: { include_archived?: string } }>(
    '/skills',
    { schema: { querystring: query({ include_archived: oneOf('true', 'false') }) } },
    async (request) => ({ data: skillsService.catalogue(membershipOf(request).member, request.query.include_archived === 'true') }),
  );

  app.get<{ Querystring: { q: string } }>(
    '/skills/similar',
    { schema: { querystring: query({ q: str(80) }, ['q']) } },
    async (request) => ({ data: skillsService.similar(membershipOf(request).member, request.query.q) }),
  );

  app.get('/skills/merge-candidates', async (request) => ({ data: skillsService.mergeCandidates(membershipOf(request).member) }));

  app.post<{ Body: { name: string; category?: string | null } }>(
    '/skills',
    { schema: { body: body({ name, category: nullableStr(60) }, ['name']) } },
    async (request, reply) => {
      reply.status(201);
      return { data: skillsService.create(membershipOf(request).member, request.body.name, request.body.category ?? null) };
    },
  );

  app.patch<{ Params: { id: string }; Body: SkillChanges }>(
    '/skills/:id',
    { schema: { params: { type: 'object', properties: { id }, required: ['id'] }, body: body({ name, category: nullableStr(60), archived: bool }) } },
    async (request) => ({ data: skillsService.update(membershipOf(request).member, request.params.id, request.body) }),
  );

  app.post<{ Params: { id: string }; Body: { into_skill_id: string } }>(
    '/skills/:id/merge',
    { schema: { params: { type: 'object', properties: { id }, required: ['id'] }, body: body({ into_skill_id: id }, ['into_skill_id']) } },
    async (request) => ({ data: skillsService.merge(membershipOf(request).member, request.params.id, request.body.into_skill_id) }),
  );

  app.get('/me/skills', async (request) => ({ data: skillsService.mySkills(membershipOf(request).member) }));

  app.post<{ Body: { name: string; level?: SkillLevel | null; note?: string | null } }>(
    '/me/skills',
    { schema: { body: body({ name, level, note }, ['name']) } },
    async (request, reply) => {
      reply.status(201);
      const { name: skillName, level: skillLevel, note: skillNote } = request.body;
      return { data: skillsService.addMine(membershipOf(request).member, skillName, skillLevel ?? null, skillNote) };
    },
  );

  app.patch<{ Params: { skill_id: string }; Body: { level?: SkillLevel | null; note?: string | null } }>(
    '/me/skills/:skill_id',
    { schema: { params: { type: 'object', properties: { skill_id: id }, required: ['skill_id'] }, body: body({ level, note }) } },
    async (request) => ({ data: skillsService.updateMine(membershipOf(request).member, request.params.skill_id, request.body) }),
  );

  app.delete<{ Params: { skill_id: string } }>(
    '/me/skills/:skill_id',
    { schema: { params: { type: 'object', properties: { skill_id: id }, required: ['skill_id'] } } },
    async (request, reply) => {
      skillsService.removeMine(membershipOf(request).member, request.params.skill_id);
      reply.status(204);
    },
  );

  type NeedParams = { type: NeedingEntity; id: string; skill_id: string };

  app.get<{ Params: NeedParams }>('/skills/for/:type/:id', { schema: { params: needParams } }, async (request) => ({
    data: skillsService.needs(membershipOf(request).member, request.params.type, request.params.id),
  }));

  app.post<{ Params: NeedParams; Body: { name: string } }>(
    '/skills/for/:type/:id',
    { schema: { params: needParams, body: body({ name }, ['name']) } },
    async (request, reply) => {
      reply.status(201);
      return { data: skillsService.addNeed(membershipOf(request).member, request.params.type, request.params.id, request.body.name) };
    },
  );

  app.patch<{ Params: NeedParams; Body: { relation?: SkillRelation | null; note?: string | null } }>(
    '/skills/for/:type/:id/:skill_id',
    { schema: { params: { ...needParams, required: ['type', 'id', 'skill_id'] }, body: body({ relation, note }) } },
    async (request) => {
      const { type, id: entityId, skill_id: skillId } = request.params;
      return { data: skillsService.updateNeed(membershipOf(request).member, type, entityId, skillId, request.body) };
    },
  );

  app.delete<{ Params: NeedParams }>(
    '/skills/for/:type/:id/:skill_id',
    { schema: { params: { ...needParams, required: ['type', 'id', 'skill_id'] } } },
    async (request, reply) => {
      const { type, id: entityId, skill_id: skillId } = request.params;
      skillsService.removeNeed(membershipOf(request).member, type, entityId, skillId);
      reply.status(204);
    },
  );
}

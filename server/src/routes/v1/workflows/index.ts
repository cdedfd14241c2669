import type { FastifyInstance } from 'fastify';
import { FIELD_LIBRARY, STATUS_CATEGORIES, type StatusCategory, WORK_TYPE_TEMPLATES, WORKFLOW_TEMPLATES } from '../../../areas/workflows/workflow-templates.js';
import type { Transition } from '../../../areas/workflows/workflow-transitions-repository.js';
import { membershipOf } from '../../../http/authentication.js';
import { body, bool, id, oneOf, params, query, str } from '../schemas.js';

const color = { type: 'string', pattern: '^#[0-9A-Fa-f]{6}$' };
const category = oneOf(...STATUS_CATEGORIES);
const confirmQuery = query({ confirm: oneOf('true', 'false') });
const moveBody = body({ from_status_id: id, to_status_id: id }, ['from_status_id', 'to_status_id']);
const templateBody = body({ template_id: id, replace_existing: { const: true } }, ['template_id', 'replace_existing']);

type TeamParams = { id: string };
type StatusParams = { id: string; status: string };
type TypeParams = { id: string; type: string };

/** Each team's workflow statuses, the moves allowed between them, work types and their fields, and the templates and field library behind them. */
export default async function workflowRoutes(app: FastifyInstance): Promise<void> {
  const { workflowsService: service, workflowTransitionsService: transitions } = app.services;
  const member = (request: Parameters<typeof membershipOf>[0]) => membershipOf(request).member;

  app.get('/workflow-templates', { schema: {} }, async () => ({ data: WORKFLOW_TEMPLATES }));
  app.get('/work-type-templates', { schema: {} }, async () => ({
    data: WORK_TYPE_TEMPLATES.map((template) => ({ ...template, types: template.types.map(({ fields: _fields, ...type }) => type) })),
  }));
  app.get('/field-library', { schema: {} }, async () => ({ data: FIELD_LIBRARY }));

  app.get<{ Params: TeamParams }>('/teams/:id/workflow-statuses', { schema: { params: params('id') } }, async (request) => ({
    data: service.statuses(member(request), request.params.id),
  }));

  app.post<{ Params: TeamParams; Body: { name: string; category: StatusCategory; color: string; is_default?: boolean } }>(
    '/teams/:id/workflow-statuses',
    { schema: { params: params('id'), body: body({ name: str(60, 1), category, color, is_default: bool }, ['name', 'category', 'color']) } },
    async (request, reply) => {
      reply.status(201);
      return { data: service.addStatus(member(request), request.params.id, request.body) };
    },
  );

  app.post<{ Params: TeamParams; Body: { template_id: string } }>(
    '/teams/:id/workflow-statuses/apply-template',
    { schema: { params: params('id'), body: templateBody } },
    async (request) => ({ data: service.applyStatusTemplate(member(request), request.params.id, request.body.template_id) }),
  );

  app.patch<{ Params: StatusParams; Body: { name?: string; category?: StatusCategory; is_default?: boolean } }>(
    '/teams/:id/workflow-statuses/:status',
    { schema: { params: params('id', 'status'), body: body({ name: str(60, 1), category, is_default: { const: true } }) } },
    async (request) => ({ data: service.changeStatus(member(request), request.params.id, request.params.status, request.body) }),
  );

  app.delete<{ Params: StatusParams; Querystring: { confirm?: string } }>(
    '/teams/:id/workflow-statuses/:status',
    { schema: { params: params('id', 'status'), querystring: confirmQuery } },
    async (request) => ({ data: service.deleteStatus(member(request), request.params.id, request.params.status, request.query.confirm === 'true') }),
  );

  app.get<{ Params: TeamParams }>('/teams/:id/workflow-transitions', { schema: { params: params('id') } }, async (request) => ({
    data: transitions.list(member(request), request.params.id),
  }));

  app.put<{ Params: TeamParams; Body: { transitions: Transition[] } }>(
    '/teams/:id/workflow-transitions',
    { schema: { params: params('id'), body: body({ transitions: { type: 'array', maxItems: 2500, items: moveBody } }, ['transitions']) } },
    async (request) => ({ data: transitions.replace(member(request), request.params.id, request.body.transitions) }),
  );

  app.get<{ Params: TeamParams }>('/teams/:id/work-types', { schema: { params: params('id') } }, async (request) => ({
    data: service.workTypes(member(request), request.params.id),
  }));

  app.post<{ Params: TeamParams; Body: { name: string; icon?: string; color?: string; is_default?: boolean } }>(
    '/teams/:id/work-types',
    { schema: { params: params('id'), body: body({ name: str(100, 1), icon: str(16), color, is_default: bool }, ['name']) } },
    async (request, reply) => {
      reply.status(201);
      return { data: service.addWorkType(member(request), request.params.id, request.body) };
    },
  );

  app.post<{ Params: TeamParams; Body: { template_id: string } }>(
    '/teams/:id/work-types/apply-template',
    { schema: { params: params('id'), body: templateBody } },
    async (request) => ({ data: service.applyWorkTypeTemplate(member(request), request.params.id, request.body.template_id) }),
  );

  app.patch<{ Params: TypeParams; Body: { is_default: true } }>(
    '/teams/:id/work-types/:type',
    { schema: { params: params('id', 'type'), body: body({ is_default: { const: true } }, ['is_default']) } },
    async (request) => ({ data: service.makeDefaultWorkType(member(request), request.params.id, request.params.type) }),
  );

  app.delete<{ Params: TypeParams; Querystring: { confirm?: string } }>(
    '/teams/:id/work-types/:type',
    { schema: { params: params('id', 'type'), querystring: confirmQuery } },
    async (request) => ({ data: service.deleteWorkType(member(request), request.params.id, request.params.type, request.query.confirm === 'true') }),
  );

  app.get<{ Params: TypeParams }>('/teams/:id/work-types/:type/fields', { schema: { params: params('id', 'type') } }, async (request) => ({
    data: service.fields(member(request), request.params.id, request.params.type),
  }));

  app.post<{ Params: TypeParams; Body: { field_key: string } }>(
    '/teams/:id/work-types/:type/fields',
    { schema: { params: params('id', 'type'), body: body({ field_key: str(60, 1) }, ['field_key']) } },
    async (request, reply) => {
      reply.status(201);
      return { data: service.enableField(member(request), request.params.id, request.params.type, request.body.field_key) };
    },
  );

  app.delete<{ Params: TypeParams & { key: string } }>(
    '/teams/:id/work-types/:type/fields/:key',
    { schema: { params: params('id', 'type', 'key') } },
    async (request, reply) => {
      service.removeField(member(request), request.params.id, request.params.type, request.params.key);
      reply.status(204);
    },
  );
}

import type { FastifyInstance } from 'fastify';
import { FEEDBACK_KINDS, FEEDBACK_NOTIFY_NOTICE } from '../../../areas/assistant/assistant-service.js';
import type { AskFeedback } from '../../../areas/assistant/conversations-repository.js';
import { membershipOf } from '../../../http/authentication.js';
import { openEventStream } from '../../../http/event-stream.js';
import { bool, body, nullableId, nullableStr, oneOf, params, str } from '../schemas.js';

interface AskBody {
  text: string;
  conversation_id?: string | null;
  refs?: unknown[];
}

const refSchema = {
  type: 'object',
  additionalProperties: false,
  // `type` names what was tagged ("user", "project", …); `kind` is the same, as earlier clients send it.
  properties: { type: str(20, 1), kind: str(20, 1), id: str(100, 1), label: str(200), handle: nullableStr(100) },
  required: ['id'],
};

/** Ask Zobrin: the streamed answer, conversations, messages, suggestions and reports about replies. */
export default async function askRoutes(app: FastifyInstance): Promise<void> {
  const { assistantService } = app.services;

  app.post<{ Body: AskBody }>(
    '/ask/messages',
    {
      schema: {
        body: body({ text: str(8000, 1), conversation_id: nullableId, refs: { type: 'array', maxItems: 20, items: refSchema } }, ['text']),
      },
    },
    async (request, reply) => {
      const { member, workspace } = membershipOf(request);
      const input = { text: request.body.text, conversation_id: request.body.conversation_id ?? null, refs: request.body.refs ?? [] };
      // Refusals (bad input, an unknown conversation, the quota) answer as ordinary JSON errors, before the stream opens.
      const conversation = assistantService.prepare(member, input);
      const stream = openEventStream(request, reply);
      const aborted = new AbortController();
      request.raw.on('close', () => aborted.abort());
      await assistantService.ask(member, workspace, input, conversation, (event, data) => stream.send(event, data), aborted.signal);
      stream.end();
    },
  );

  app.get('/ask/conversations', async (request) => ({ data: assistantService.listConversations(membershipOf(request).member) }));

  app.delete<{ Params: { id: string } }>('/ask/conversations/:id', { schema: { params: params('id') } }, async (request, reply) => {
    assistantService.archive(membershipOf(request).member, request.params.id);
    reply.status(204);
  });

  app.get<{ Params: { id: string } }>('/ask/conversations/:id/messages', { schema: { params: params('id') } }, async (request) => ({
    data: assistantService.messages(membershipOf(request).member, request.params.id),
  }));

  app.delete<{ Params: { id: string; message_id: string } }>(
    '/ask/conversations/:id/messages/:message_id',
    { schema: { params: params('id', 'message_id') } },
    async (request, reply) => {
      assistantService.deleteMessage(membershipOf(request).member, request.params.id, request.params.message_id);
      reply.status(204);
    },
  );

  app.post<{ Params: { message_id: string } }>('/ask/suggestions/:message_id/apply', { schema: { params: params('message_id') } }, async (request) => ({
    data: assistantService.applySuggestion(membershipOf(request).member, request.params.message_id),
  }));

  app.post<{ Params: { message_id: string } }>('/ask/suggestions/:message_id/dismiss', { schema: { params: params('message_id') } }, async (request) => ({
    data: assistantService.dismissSuggestion(membershipOf(request).member, request.params.message_id),
  }));

  app.get('/ask/feedback/options', async () => ({ data: { kinds: FEEDBACK_KINDS, notify_notice: FEEDBACK_NOTIFY_NOTICE } }));

  app.post<{ Body: Partial<AskFeedback> & { kind: string; surface: string } }>(
    '/ask/feedback',
    {
      schema: {
        body: body(
          {
            kind: oneOf(...FEEDBACK_KINDS.map((kind) => kind.kind)),
            surface: str(40, 1),
            conversation_id: nullableId,
            message_id: nullableId,
            error_code: nullableStr(100),
            question: nullableStr(8000),
            answer: nullableStr(50_000),
            details: nullableStr(5000),
            share_transcript: bool,
            notify_on_review: bool,
          },
          ['kind', 'surface'],
        ),
      },
    },
    async (request, reply) => {
      const input = request.body;
      const feedbackId = app.services.assistantService.sendFeedback(membershipOf(request).member, {
        kind: input.kind,
        surface: input.surface,
        conversation_id: input.conversation_id ?? null,
        message_id: input.message_id ?? null,
        error_code: input.error_code ?? null,
        question: input.question ?? null,
        answer: input.answer ?? null,
        details: input.details?.trim() || null,
        share_transcript: input.share_transcript ?? true,
        notify_on_review: input.notify_on_review ?? false,
      });
      reply.status(201);
      return { data: { feedback_id: feedbackId } };
    },
  );
}

import { modelProvider, type ModelUsageRepository } from './model-usage-repository.js';
import { randomUUID } from 'node:crypto';
import type { FastifyBaseLogger } from 'fastify';
import { type Clock, isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { ApiError, badRequest, conflict, notFound, rateLimited } from '../../infra/errors.js';
import { localDate } from '../../infra/local-time.js';
import type { RateLimiter } from '../../infra/rate-limiter.js';
import type { UsersRepository } from '../accounts/users-repository.js';
import { viewerZone } from '../reports/viewer-zone.js';
import type { TaskActivityRepository } from '../work-items/task-activity-repository.js';
import type { TasksRepository, TaskStatus } from '../work-items/tasks-repository.js';
import type { MemberRow, WorkspaceRow } from '../workspaces/workspaces-repository.js';
import { notUnderstood, writeToolAnswer } from './answer-writer.js';
import { type PersonRef, type SuggestionOutput, TOOLS, type ToolContext, type ToolDeps, toolNamed } from './assistant-tools.js';
import { type ChatMessage, ChatProviderError, complete, type LanguageModelConfig, type ToolSpec } from './chat-provider.js';
import type { AskFeedback, ConversationRow, ConversationsRepository, MessageRow, Usage } from './conversations-repository.js';
import { type PlannedCall, plan } from './planner.js';

export type Emit = (event: 'user_message' | 'tool_result' | 'assistant_message' | 'error' | 'done', data: unknown) => void;

export interface AskInput {
  text: string;
  conversation_id: string | null;
  refs: unknown[];
}

const NO_USAGE: Usage = { input_tokens: 0, output_tokens: 0, cache_read_tokens: 0, cache_write_tokens: 0 };
/** Rounds of tool calls a language model may make before it must answer. */
const MAX_MODEL_ROUNDS = 4;
const SYSTEM_PROMPT =
  "You are Zobrin's assistant. Answer questions about the user's own work using the tools; never invent numbers. " +
  'Write short Markdown. Link records as [name](zobrin://<type>/<id>) with type task, goal, project, session or user. ' +
  'Answer in the language of the question. Changes are only proposed with the suggest_ tools; the user applies them.';

export const FEEDBACK_KINDS = [
  { kind: 'wrong_answer', label: 'It answered, but the answer was wrong', notice: 'The question you asked and Zobrin\u2019s reply will be sent to the Zobrin team.' },
  { kind: 'no_answer', label: "It said it couldn't answer, or misread the question", notice: 'The question you asked and Zobrin\u2019s reply will be sent to the Zobrin team.' },
  { kind: 'error', label: 'It failed with an error', notice: 'The question you asked and the error you saw will be sent to the Zobrin team.' },
];
export const FEEDBACK_NOTIFY_NOTICE = "We'll notify you when someone looks at this. Leave it off and you just won't hear back.";

/** The people tagged in a question's references ("user" ones with an id). */
function peopleOf(refs: unknown[]): PersonRef[] {
  return refs.flatMap((ref) => {
    const { type, kind, id, label, handle } = (ref ?? {}) as Record<string, unknown>;
    if ((type ?? kind) !== 'user' || typeof id !== 'string') return [];
    return [{ id, label: typeof label === 'string' ? label : '', ...(typeof handle === 'string' ? { handle } : {}) }];
  });
}

const SUGGESTION_LABELS: Record<SuggestionOutput['kind'], string> = { create_task: 'Create task', update_task: 'Update task' };

/** A stored message as the client reads it. */
export function messageRecord(row: MessageRow) {
  return {
    message_id: row.message_id,
    conversation_id: row.conversation_id,
    role: row.role,
    text: row.text,
    blocks: JSON.parse(row.blocks_json) as unknown[],
    refs: JSON.parse(row.refs_json) as unknown[],
    tool_name: row.tool_name,
    tool_use_id: row.tool_use_id,
    output: row.output_json === null ? null : (JSON.parse(row.output_json) as unknown),
    is_suggestion: row.is_suggestion === 1,
    suggestion_state: row.suggestion_state,
    status: row.status,
    usage: JSON.parse(row.usage_json) as Usage,
    created_at: row.created_at,
  };
}

export const conversationRecord = (row: ConversationRow) => ({
  conversation_id: row.conversation_id, title: row.title, created_at: row.created_at, updated_at: row.updated_at,
});

interface Deps {
  db: Db;
  clock: Clock;
  log: FastifyBaseLogger;
  conversations: ConversationsRepository;
  tools: ToolDeps;
  users: UsersRepository;
  tasks: TasksRepository;
  taskActivity: TaskActivityRepository;
  askLimiter: RateLimiter;
  feedbackLimiter: RateLimiter;
  languageModel: LanguageModelConfig | null;
  modelUsage: ModelUsageRepository;
}

/**
 * Ask Zobrin: stores the question, answers it with the tools — through the built-in planner, or a language
 * model the user runs when one is configured — and stores every tool result and the answer as it goes.
 */
export class AssistantService {
  constructor(private readonly deps: Deps) {}

  private now(): string {
    return isoAt(this.deps.clock.now());
  }

  private toolContext(member: MemberRow, workspace: WorkspaceRow, refs: unknown[]): ToolContext {
    const zone = viewerZone(this.deps.users.find(member.user_id), workspace);
    const nowMs = this.deps.clock.now();
    return { workspaceId: workspace.workspace_id, actorId: member.actor_id, zone, today: localDate(nowMs, zone), nowMs, people: peopleOf(refs) };
  }

  /** Checks the input and the caller's quota; throws before anything is streamed. */
  prepare(member: MemberRow, input: AskInput): ConversationRow | null {
    if (input.text.trim() === '') throw badRequest('Type a question first');
    const conversation = input.conversation_id === null ? null : this.deps.conversations.find(member.actor_id, input.conversation_id);
    if (input.conversation_id !== null && !conversation) throw notFound('Conversation');
    if (!this.deps.askLimiter.tryAcquire(member.actor_id)) throw rateLimited();
    return conversation;
  }

  /** Answers one question, emitting the stream's events; `signal` aborts when the caller goes away. */
  async ask(member: MemberRow, workspace: WorkspaceRow, input: AskInput, existing: ConversationRow | null, emit: Emit, signal: AbortSignal): Promise<void> {
    const text = input.text.trim();
    const conversation = existing ?? this.deps.conversations.createConversation(workspace.workspace_id, member.actor_id, text.slice(0, 80), this.now());
    const question = this.deps.conversations.append(conversation.conversation_id, { role: 'user', text, blocks: [{ type: 'text', text }], refs: input.refs }, this.now());
    emit('user_message', { conversation_id: conversation.conversation_id, message_id: question.message_id });
    const context = this.toolContext(member, workspace, input.refs);
    try {
      if (this.deps.languageModel) await this.answerWithModel(this.deps.languageModel, conversation, context, emit, signal);
      else this.answerWithPlanner(conversation.conversation_id, text, context, emit);
    } catch (error) {
      this.deps.log.error({ err: error }, 'assistant answer failed');
      emit('error', { message: error instanceof ApiError || error instanceof ChatProviderError ? error.message : 'Something went wrong' });
    }
    emit('done', { conversation_id: conversation.conversation_id });
  }

  /** Runs one tool, stores its result and emits it; the output goes back to the caller. */
  private runTool(conversationId: string, context: ToolContext, name: string, args: Record<string, unknown>, toolUseId: string, emit: Emit): unknown {
    const tool = toolNamed(name);
    const output = tool ? tool.run(this.deps.tools, context, args) : { error: `There is no tool called ${name}` };
    const isSuggestion = Boolean(tool?.isSuggestion) && !(output as { error?: string }).error;
    const stored = this.deps.conversations.append(conversationId, { role: 'tool', toolName: name, toolUseId, output, isSuggestion }, this.now());
    emit('tool_result', { message_id: stored.message_id, tool_name: name, tool_use_id: toolUseId, output, is_suggestion: isSuggestion });
    return output;
  }

  private finish(conversationId: string, blocks: unknown[], finish: string, usage: Usage, emit: Emit): void {
    const text = blocks.filter((block): block is { type: 'text'; text: string } => (block as { type: string }).type === 'text').map((block) => block.text).join('\n\n');
    const stored = this.deps.conversations.append(
      conversationId,
      { role: 'assistant', text, blocks, status: finish === 'EndTurn' ? 'complete' : 'interrupted', usage },
      this.now(),
    );
    emit('assistant_message', { message_id: stored.message_id, blocks, finish, usage });
  }

  private answerWithPlanner(conversationId: string, question: string, context: ToolContext, emit: Emit): void {
    const { language, calls } = plan(question);
    const blocks: unknown[] = [];
    const parts: string[] = [];
    for (const first of calls) {
      // A look-up whose output leads to a follow-up call stays stored but unshown; the follow-up answers.
      for (let call: PlannedCall | null = first; call !== null; ) {
        const id = `toolu_${randomUUID().replace(/-/g, '').slice(0, 20)}`;
        const output = this.runTool(conversationId, context, call.tool, call.args, id, emit);
        const next: PlannedCall | null = call.then?.(output) ?? null;
        if (next === null) {
          blocks.push({ type: 'tool_use', id, name: call.tool, input: call.args });
          parts.push(writeToolAnswer(language, call.tool, output));
        }
        call = next;
      }
    }
    blocks.push({ type: 'text', text: calls.length === 0 ? notUnderstood(language) : parts.join('\n\n') });
    this.finish(conversationId, blocks, 'EndTurn', NO_USAGE, emit);
  }

  private async answerWithModel(config: LanguageModelConfig, conversation: ConversationRow, context: ToolContext, emit: Emit, signal: AbortSignal): Promise<void> {
    const tools: ToolSpec[] = TOOLS.map((tool) => ({ type: 'function', function: { name: tool.name, description: tool.description, parameters: tool.parameters } }));
    const history: ChatMessage[] = [{ role: 'system', content: `${SYSTEM_PROMPT} Today is ${context.today}.` }];
    for (const row of this.deps.conversations.messages(conversation.conversation_id)) {
      if (row.role === 'user') history.push({ role: 'user', content: row.text ?? '' });
      else if (row.role === 'assistant' && row.text) history.push({ role: 'assistant', content: row.text });
    }
    const blocks: unknown[] = [];
    const usage: Usage = { ...NO_USAGE };
    for (let round = 0; round < MAX_MODEL_ROUNDS; round += 1) {
      const completion = await complete(config, history, tools, signal);
      this.deps.modelUsage.add(
        {
          workspaceId: context.workspaceId, provider: modelProvider(config.baseUrl), model: config.chatModel, feature: 'assistant',
          inputTokens: completion.usage.prompt_tokens, outputTokens: completion.usage.completion_tokens,
        },
        isoAt(this.deps.clock.now()).slice(0, 10),
      );
      usage.input_tokens += completion.usage.prompt_tokens;
      usage.output_tokens += completion.usage.completion_tokens;
      if (completion.finishReason === 'aborted') {
        if (completion.text) blocks.push({ type: 'text', text: completion.text });
        this.finish(conversation.conversation_id, blocks, 'Cancelled', usage, emit);
        return;
      }
      if (completion.toolCalls.length === 0) {
        blocks.push({ type: 'text', text: completion.text });
        this.finish(conversation.conversation_id, blocks, completion.finishReason === 'length' ? 'MaxTokens' : 'EndTurn', usage, emit);
        return;
      }
      history.push({ role: 'assistant', content: completion.text || null, tool_calls: completion.toolCalls });
      if (completion.text) blocks.push({ type: 'text', text: completion.text });
      for (const call of completion.toolCalls) {
        let args: Record<string, unknown> = {};
        try {
          const parsed = JSON.parse(call.function.arguments) as unknown;
          if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) args = parsed as Record<string, unknown>;
        } catch {
          // Unreadable arguments run the tool with none; its output says what it could not do.
        }
        blocks.push({ type: 'tool_use', id: call.id, name: call.function.name, input: args });
        const output = this.runTool(conversation.conversation_id, context, call.function.name, args, call.id, emit);
        history.push({ role: 'tool', tool_call_id: call.id, content: JSON.stringify(output) });
      }
    }
    blocks.push({ type: 'text', text: 'I stopped after several rounds of looking things up without reaching an answer.' });
    this.finish(conversation.conversation_id, blocks, 'MaxTurns', usage, emit);
  }

  listConversations(member: MemberRow) {
    return this.deps.conversations.list(member.actor_id, 100).map(conversationRecord);
  }

  messages(member: MemberRow, conversationId: string) {
    if (!this.deps.conversations.find(member.actor_id, conversationId)) throw notFound('Conversation');
    return this.deps.conversations.messages(conversationId).map(messageRecord);
  }

  archive(member: MemberRow, conversationId: string): void {
    if (!this.deps.conversations.archive(member.actor_id, conversationId, this.now())) throw notFound('Conversation');
  }

  deleteMessage(member: MemberRow, conversationId: string, messageId: string): void {
    const message = this.deps.conversations.findMessage(member.actor_id, messageId);
    if (!message || message.conversation_id !== conversationId) throw notFound('Message');
    this.deps.conversations.deleteMessage(conversationId, messageId);
  }

  private pendingSuggestion(member: MemberRow, messageId: string): { message: MessageRow; output: SuggestionOutput } {
    const message = this.deps.conversations.findMessage(member.actor_id, messageId);
    if (!message || message.is_suggestion !== 1) throw notFound('Suggestion');
    if (message.suggestion_state !== 'pending') throw conflict('SUGGESTION_SETTLED', `This suggestion was already ${message.suggestion_state}`);
    return { message, output: JSON.parse(message.output_json!) as SuggestionOutput };
  }

  /** Carries out a pending suggestion in one transaction with marking it applied. */
  applySuggestion(member: MemberRow, messageId: string) {
    const { output } = this.pendingSuggestion(member, messageId);
    const now = this.now();
    const workspaceId = member.workspace_id;
    return this.deps.db.transaction(() => {
      let entityId: string;
      if (output.kind === 'create_task') {
        const title = output.payload.changes.find((change) => change.field === 'title')?.after ?? '';
        if (title.trim() === '') throw badRequest('The proposed task has no title');
        const task = this.deps.tasks.create(workspaceId, member.actor_id, { title, goalId: null, projectId: null, assigneeId: member.actor_id, estimatedDurationMin: null }, now);
        this.deps.taskActivity.record(workspaceId, task.task_id, member.actor_id, 'created', now, { title });
        entityId = task.task_id;
      } else if (output.payload.assignee_actor_id !== undefined) {
        const before = this.deps.tasks.find(workspaceId, output.entity_id ?? '');
        if (!before) throw notFound('Task');
        const assigneeId = output.payload.assignee_actor_id;
        // The person may have left since the proposal: only an active member of this workspace is assigned.
        if (!this.deps.tools.data.teammates(workspaceId, member.actor_id).some((person) => person.actor_id === assigneeId)) {
          throw conflict('ASSIGNEE_UNAVAILABLE', 'That person is no longer an active member of this workspace');
        }
        this.deps.tasks.update(workspaceId, before.task_id, { assignee_id: assigneeId }, now);
        this.deps.taskActivity.record(workspaceId, before.task_id, member.actor_id, 'updated', now, {}, { assignee_id: { old: before.assignee_id, new: assigneeId } });
        entityId = before.task_id;
      } else {
        const before = this.deps.tasks.find(workspaceId, output.entity_id ?? '');
        if (!before) throw notFound('Task');
        const label = output.payload.changes.find((change) => change.field === 'status')?.after ?? '';
        const status = label.toLowerCase().replace(/ /g, '_') as TaskStatus;
        this.deps.tasks.update(workspaceId, before.task_id, { status }, now);
        this.deps.taskActivity.record(workspaceId, before.task_id, member.actor_id, 'status_changed', now, { status, old_status: before.status });
        entityId = before.task_id;
      }
      if (!this.deps.conversations.settleSuggestion(messageId, 'applied')) throw conflict('SUGGESTION_SETTLED', 'This suggestion was already settled');
      return { message_id: messageId, suggestion_state: 'applied' as const, kind: output.kind, label: SUGGESTION_LABELS[output.kind], entity_id: entityId };
    })();
  }

  dismissSuggestion(member: MemberRow, messageId: string) {
    this.pendingSuggestion(member, messageId);
    this.deps.conversations.settleSuggestion(messageId, 'dismissed');
    return { message_id: messageId, suggestion_state: 'dismissed' as const };
  }

  sendFeedback(member: MemberRow, feedback: AskFeedback): string {
    if (!feedback.share_transcript && !feedback.details?.trim()) throw badRequest('Add a note, or allow the question to be shared');
    if (!this.deps.feedbackLimiter.tryAcquire(member.actor_id)) throw rateLimited();
    const shared = feedback.share_transcript ? feedback : { ...feedback, question: null, answer: null };
    return this.deps.conversations.addFeedback(member.workspace_id, member.actor_id, shared, this.now());
  }
}

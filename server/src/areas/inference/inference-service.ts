import { createHash } from 'node:crypto';
import { type Clock, isoAt } from '../../infra/clock.js';
import { badRequest, forbidden, notFound } from '../../infra/errors.js';
import type { SessionsRepository } from '../sessions/sessions-repository.js';
import { isManager, LOCAL_ENTITLEMENTS } from '../workspaces/workspace-service.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { InferenceRepository } from './inference-repository.js';
import { contentWords, detectThreads, extractEntities, type GraphSession, graphEdges, guessLink } from './inference-rules.js';

const DAY_MS = 86_400_000;
/** Concepts come from this much history; the graph shows the last two weeks, at most this many sessions. */
const ENTITY_HISTORY_DAYS = 90;
const GRAPH_DAYS = 14;
const GRAPH_MAX_SESSIONS = 300;
/** Guesses below this confidence are not worth the user's attention. */
const MIN_CONFIDENCE = 0.3;

export const ENCRYPTED = '[encrypted]';

const entityId = (type: string, name: string) => `ent_${createHash('sha256').update(`${type}:${name.toLowerCase()}`).digest('hex').slice(0, 16)}`;

/**
 * The intelligence page's data: guesses waiting for a verdict, work threads, concepts and the session graph,
 * all from plain rules over the workspace's own records.
 */
export class InferenceInsightsService {
  constructor(private readonly deps: { clock: Clock; inferences: InferenceRepository; sessions: SessionsRepository }) {}

  private now(): string {
    return isoAt(this.deps.clock.now());
  }

  /**
   * After a session starts and the exact-words rule has run: for a goal or project still missing, the
   * sessions with partly the same words vote, and the winner waits as a pending inference for the user.
   */
  guessForSession(workspaceId: string, sessionId: string): void {
    const session = this.deps.sessions.find(workspaceId, sessionId);
    if (!session) return;
    const past = this.deps.sessions.recentWithContext(session.actor_id, session.session_id);
    const names = { project: this.deps.inferences.names('project', workspaceId), goal: this.deps.inferences.names('goal', workspaceId) };
    for (const kind of ['project', 'goal'] as const) {
      const missing = kind === 'project' ? session.project_id === null && session.project_selection !== 'none' : session.goal_id === null && session.goal_selection !== 'none';
      if (!missing) continue;
      const guess = guessLink(session.intent_text, past, kind === 'project' ? 'project_id' : 'goal_id');
      const name = guess ? names[kind].get(guess.id) : undefined;
      if (!guess || name === undefined || guess.confidence < MIN_CONFIDENCE) continue;
      this.deps.inferences.savePending(
        {
          workspaceId, actorId: session.actor_id, inferenceType: kind, entityType: 'session', entityId: session.session_id, confidence: guess.confidence,
          value: kind === 'project' ? { project_id: guess.id, project_name: name } : { goal_id: guess.id, goal_title: name },
        },
        this.now(),
      );
    }
  }

  pending(member: MemberRow, limit: number) {
    return this.deps.inferences.pending(member.actor_id, limit).map((row) => ({
      inference_id: row.inference_id,
      inference_type: row.inference_type,
      entity_type: row.entity_type,
      entity_id: row.entity_id,
      entity_label: row.entity_label,
      entity_started_at: row.entity_started_at,
      predicted_value: JSON.parse(row.predicted_value_json) as unknown,
      confidence: row.confidence,
    }));
  }

  /** Confirms a guess, or a corrected value, and links the session to it. */
  confirm(member: MemberRow, inferenceId: string, actualValue: Record<string, unknown> | undefined): void {
    const inference = this.deps.inferences.findPending(member.actor_id, inferenceId);
    if (!inference) throw notFound('Inference');
    const value = (actualValue ?? JSON.parse(inference.predicted_value_json)) as Record<string, unknown>;
    const now = this.now();
    if (inference.entity_type === 'session' && (inference.inference_type === 'project' || inference.inference_type === 'goal')) {
      const kind = inference.inference_type;
      const id = value[`${kind}_id`];
      if (typeof id !== 'string' || !this.deps.inferences.names(kind, member.workspace_id).has(id)) throw badRequest(`Pick a ${kind} of this workspace`);
      if (this.deps.sessions.find(member.workspace_id, inference.entity_id)) {
        this.deps.sessions.update(inference.entity_id, kind === 'project' ? { project_id: id, project_selection: null } : { goal_id: id, goal_selection: null }, now);
      }
    }
    this.deps.inferences.resolve(inferenceId, 'confirmed', actualValue, now);
  }

  dismiss(member: MemberRow, inferenceId: string): void {
    if (!this.deps.inferences.findPending(member.actor_id, inferenceId)) throw notFound('Inference');
    this.deps.inferences.resolve(inferenceId, 'dismissed', undefined, this.now());
  }

  entities(member: MemberRow, limit: number) {
    const since = isoAt(this.deps.clock.now() - ENTITY_HISTORY_DAYS * DAY_MS);
    const texts = this.deps.inferences.entityTexts(member.workspace_id, member.actor_id, since);
    const projects = [...this.deps.inferences.names('project', member.workspace_id).values()];
    return extractEntities(texts, projects).slice(0, limit).map((entity) => ({ entity_id: entityId(entity.entity_type, entity.name), ...entity }));
  }

  /** The workspace's recent sessions as a graph: for owners and admins of a workspace with the feature. */
  graph(member: MemberRow) {
    if (!isManager(member.role) || !LOCAL_ENTITLEMENTS.session_graph) throw forbidden('The session graph is for workspace owners and admins');
    const rows = this.deps.inferences.graphSessions(member.workspace_id, isoAt(this.deps.clock.now() - GRAPH_DAYS * DAY_MS), GRAPH_MAX_SESSIONS).reverse();
    const visible = (row: (typeof rows)[number]) => row.visibility !== 'busy' || row.actor_id === member.actor_id;
    // A private intent stays private: it neither shows nor feeds the threads, links and labels others see.
    const sessions: GraphSession[] = rows.map((row) => ({ ...row, intent_text: visible(row) ? row.intent_text : '' }));
    const threads = detectThreads(sessions);
    const threadOf = new Map(threads.flatMap((thread) => thread.session_ids.map((id) => [id, thread.thread_id] as const)));
    const projectNames = this.deps.inferences.names('project', member.workspace_id);
    const goalTitles = this.deps.inferences.names('goal', member.workspace_id);
    const entityNames = (session: GraphSession) => new Set(extractEntities([session.intent_text], []).filter((entity) => entity.entity_type !== 'concept').map((entity) => entity.name.toLowerCase()));
    const byId = new Map(rows.map((row) => [row.session_id, row]));
    return {
      nodes: rows.map((row) => ({
        session_id: row.session_id,
        intent_text: visible(row) ? row.intent_text : ENCRYPTED,
        thread_id: threadOf.get(row.session_id) ?? null,
        project_id: row.project_id,
        started_at: row.started_at,
      })),
      edges: graphEdges(sessions, threadOf, entityNames),
      work_threads: threads.map((thread) => {
        const members = thread.session_ids.map((id) => byId.get(id)!);
        const [kind, id] = thread.key.split(':') as [string, string];
        const words = new Map<string, number>();
        for (const session of members.filter(visible)) for (const word of contentWords(session.intent_text)) words.set(word, (words.get(word) ?? 0) + 1);
        const topWords = [...words.entries()].sort((a, b) => b[1] - a[1]).slice(0, 5).map(([word]) => word);
        const label = kind === 'goal' ? goalTitles.get(id) : kind === 'project' ? projectNames.get(id) : undefined;
        const minutes = members.reduce((sum, session) => sum + (session.actual_duration_min ?? 0), 0);
        return {
          thread_id: thread.thread_id,
          label: label ?? (topWords.slice(0, 3).join(' ') || 'Untitled thread'),
          session_count: members.length,
          total_duration_min: minutes,
          top_entities: topWords,
          date_range: { earliest: members[0]!.started_at, latest: members[members.length - 1]!.started_at },
          session_ids: thread.session_ids,
        };
      }),
    };
  }
}

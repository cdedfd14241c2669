// The plain rules behind the server's guesses about work: no model, only words, links and time.

const STOP_WORDS = new Set([
  'a', 'an', 'and', 'the', 'of', 'on', 'in', 'for', 'to', 'with', 'at', 'by', 'from', 'is', 'it', 'my', 'our', 'this', 'that', 'up',
  'el', 'la', 'los', 'las', 'de', 'del', 'en', 'y', 'con', 'para', 'por', 'un', 'una', 'mi', 'al',
]);

/** The meaningful words of a text: lower case, no accents, no stop words. */
export function contentWords(text: string): Set<string> {
  const words = text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase().match(/[\p{L}\p{N}]+/gu) ?? [];
  return new Set(words.filter((word) => word.length > 1 && !STOP_WORDS.has(word)));
}

/** Shared words over all words of both (0 to 1). */
export function wordOverlap(a: Set<string>, b: Set<string>): number {
  if (a.size === 0 || b.size === 0) return 0;
  let shared = 0;
  for (const word of a) if (b.has(word)) shared += 1;
  return shared / (a.size + b.size - shared);
}

export interface PastSession {
  intent_text: string;
  goal_id: string | null;
  project_id: string | null;
}

export interface Guess {
  id: string;
  confidence: number;
}

/** Intents alike at least this much vote for their goal or project. */
export const MIN_OVERLAP = 0.34;

/**
 * The goal or project a session likely belongs to: earlier sessions whose intents share words with it vote
 * for theirs, weighted by how alike they are. Confidence grows with the winner's share of the vote and with
 * its closest match; null when nothing alike enough has one.
 */
export function guessLink(intent: string, past: PastSession[], field: 'goal_id' | 'project_id'): Guess | null {
  const words = contentWords(intent);
  const votes = new Map<string, { weight: number; best: number }>();
  let total = 0;
  for (const session of past) {
    const id = session[field];
    if (!id) continue;
    const overlap = wordOverlap(words, contentWords(session.intent_text));
    if (overlap < MIN_OVERLAP) continue;
    const vote = votes.get(id) ?? { weight: 0, best: 0 };
    vote.weight += overlap;
    vote.best = Math.max(vote.best, overlap);
    votes.set(id, vote);
    total += overlap;
  }
  let winner: [string, { weight: number; best: number }] | null = null;
  for (const entry of votes) if (!winner || entry[1].weight > winner[1].weight) winner = entry;
  if (!winner) return null;
  const confidence = (winner[1].weight / total) * (0.5 + 0.5 * winner[1].best);
  return { id: winner[0], confidence: Math.round(Math.min(0.95, confidence) * 100) / 100 };
}

export interface ConceptEntity {
  entity_type: 'acronym' | 'technology' | 'project_name' | 'concept';
  name: string;
  occurrence_count: number;
}

const TECHNOLOGIES = new Set([
  'react', 'typescript', 'javascript', 'node', 'python', 'go', 'rust', 'java', 'kotlin', 'swift', 'sql', 'sqlite', 'postgres', 'postgresql', 'mysql',
  'redis', 'docker', 'kubernetes', 'k8s', 'terraform', 'aws', 'gcp', 'azure', 'graphql', 'fastify', 'vite', 'webpack', 'css', 'html', 'figma', 'excel',
  'github', 'gitlab', 'linux', 'ios', 'android', 'stripe', 'salesforce', 'slack',
]);
/** A word this often across the texts is a recurring concept. */
const CONCEPT_MIN_COUNT = 3;

/** Acronyms, technologies, project names and recurring words found in the texts, most frequent first. */
export function extractEntities(texts: string[], projectNames: string[]): ConceptEntity[] {
  const counts = new Map<string, ConceptEntity>();
  const add = (entity_type: ConceptEntity['entity_type'], name: string) => {
    const key = `${entity_type}:${name.toLowerCase()}`;
    const found = counts.get(key) ?? { entity_type, name, occurrence_count: 0 };
    found.occurrence_count += 1;
    counts.set(key, found);
  };
  const projects = projectNames.filter((name) => name.trim().length > 2).map((name) => ({ name, lower: name.toLowerCase() }));
  // A project's own name is counted as a project name, not again as a concept.
  const projectWords = new Set(projects.flatMap((project) => [...contentWords(project.name)]));
  const words = new Map<string, number>();
  for (const text of texts) {
    const lower = text.toLowerCase();
    for (const acronym of new Set(text.match(/\b[A-Z][A-Z0-9]{1,5}\b/g) ?? [])) add('acronym', acronym);
    for (const project of projects) if (lower.includes(project.lower)) add('project_name', project.name);
    for (const word of contentWords(text)) {
      if (TECHNOLOGIES.has(word)) add('technology', word);
      else if (word.length >= 5 && !/^\d+$/.test(word) && !projectWords.has(word)) words.set(word, (words.get(word) ?? 0) + 1);
    }
  }
  for (const [word, count] of words) if (count >= CONCEPT_MIN_COUNT) counts.set(`concept:${word}`, { entity_type: 'concept', name: word, occurrence_count: count });
  return [...counts.values()].sort((a, b) => b.occurrence_count - a.occurrence_count || a.name.localeCompare(b.name));
}

export interface GraphSession {
  session_id: string;
  actor_id: string;
  intent_text: string;
  goal_id: string | null;
  project_id: string | null;
  started_at: string;
  closed_at: string | null;
}

export interface WorkThread {
  thread_id: number;
  key: string;
  session_ids: string[];
}

export interface GraphEdge {
  source: string;
  target: string;
  relationship_type: 'switch' | 'temporal' | 'semantic' | 'entity';
  confidence: number;
}

/**
 * Work threads: sessions of the same goal or project form one; sessions with neither join the thread of an
 * earlier one of the same person whose intent is alike. Threads of one session are dropped. Sessions in time order.
 */
export function detectThreads(sessions: GraphSession[]): WorkThread[] {
  const byKey = new Map<string, string[]>();
  const loose: Array<{ session: GraphSession; words: Set<string>; key: string }> = [];
  for (const session of sessions) {
    let key = session.goal_id ? `goal:${session.goal_id}` : session.project_id ? `project:${session.project_id}` : null;
    if (!key) {
      const words = contentWords(session.intent_text);
      const alike = loose.find((other) => other.session.actor_id === session.actor_id && wordOverlap(words, other.words) >= 0.5);
      key = alike ? alike.key : `intent:${session.session_id}`;
      loose.push({ session, words, key });
    }
    byKey.set(key, [...(byKey.get(key) ?? []), session.session_id]);
  }
  return [...byKey.entries()].filter(([, ids]) => ids.length > 1).map(([key, session_ids], index) => ({ thread_id: index + 1, key, session_ids }));
}

/** Sessions of one person this close in time are linked; a switch is a start within two minutes of the last end. */
const TEMPORAL_GAP_MS = 30 * 60_000;
const SWITCH_GAP_MS = 2 * 60_000;
/** Each session is compared with this many later ones, which keeps the work linear in the number of sessions. */
const NEIGHBOURS = 12;

/** Typed, weighted links between sessions in time order: switches and temporal neighbours, alike intents, shared entities. */
export function graphEdges(sessions: GraphSession[], threadOf: Map<string, number>, entitiesOf: (session: GraphSession) => Set<string>): GraphEdge[] {
  const edges: GraphEdge[] = [];
  const words = sessions.map((session) => contentWords(session.intent_text));
  const entities = sessions.map(entitiesOf);
  for (let i = 0; i < sessions.length; i += 1) {
    const from = sessions[i]!;
    let linkedInTime = false;
    for (let j = i + 1; j < Math.min(sessions.length, i + 1 + NEIGHBOURS); j += 1) {
      const to = sessions[j]!;
      if (!linkedInTime && to.actor_id === from.actor_id && from.closed_at) {
        const gap = Date.parse(to.started_at) - Date.parse(from.closed_at);
        if (gap >= 0 && gap <= TEMPORAL_GAP_MS) {
          const switched = gap <= SWITCH_GAP_MS && threadOf.get(from.session_id) !== threadOf.get(to.session_id);
          edges.push({ source: from.session_id, target: to.session_id, relationship_type: switched ? 'switch' : 'temporal', confidence: switched ? 0.8 : Math.round((1 - gap / TEMPORAL_GAP_MS) * 50 + 40) / 100 });
          linkedInTime = true;
          continue;
        }
      }
      const overlap = wordOverlap(words[i]!, words[j]!);
      if (overlap >= 0.5) {
        edges.push({ source: from.session_id, target: to.session_id, relationship_type: 'semantic', confidence: Math.round(overlap * 100) / 100 });
        continue;
      }
      const shared = [...entities[i]!].filter((entity) => entities[j]!.has(entity)).length;
      if (shared > 0) edges.push({ source: from.session_id, target: to.session_id, relationship_type: 'entity', confidence: Math.min(0.9, 0.4 + 0.2 * shared) });
    }
  }
  return edges;
}

import type { SearchHit, SearchRepository } from './search-repository.js';
import { ftsQuery, readsAsQuestion } from './search-text.js';

export interface SearchResult {
  entity_type: string;
  entity_id: string;
  title: string;
  verb: 'start' | 'open';
  href: string | null;
  external_url: string | null;
  status: string | null;
  project_name: string | null;
}

/** Kinds whose title can start a session; the others open their page. */
const STARTABLE = new Set(['session', 'plate_note', 'task']);

function hrefOf(hit: SearchHit): string | null {
  const id = encodeURIComponent(hit.entity_id);
  switch (hit.entity_type) {
    case 'session':
      return `/sessions/${id}`;
    case 'plate_note':
      return `/?plate_item=${id}`;
    case 'task':
      return `/tasks/${id}`;
    case 'goal':
      return `/goals/${id}`;
    case 'project':
      return `/projects/${id}`;
    case 'person':
      return `/members/${id}`;
    case 'tag':
      return `/tags?tag=${encodeURIComponent(hit.title)}`;
    default:
      return null;
  }
}

function resultOf(hit: SearchHit): SearchResult {
  return {
    entity_type: hit.entity_type,
    entity_id: hit.entity_id,
    title: hit.title,
    verb: STARTABLE.has(hit.entity_type) ? 'start' : 'open',
    href: hrefOf(hit),
    external_url: null,
    status: hit.status,
    project_name: hit.project_name,
  };
}

/**
 * The start palette's search: text matches first (one entry per repeated session intent), then people and
 * tags. A new kind joins by adding a source here and its address in hrefOf.
 */
export class SearchService {
  constructor(private readonly repository: SearchRepository) {}

  search(workspaceId: string, actorId: string, text: string, limit: number): { data: SearchResult[]; meta: { route_to_ask: boolean } } {
    const match = ftsQuery(text);
    const hits: SearchHit[] = [];
    if (match) {
      const others = [...this.repository.matchMembers(workspaceId, text, 3), ...this.repository.matchTags(workspaceId, text, 3)];
      const textLimit = Math.max(1, limit - others.length);
      const seenIntents = new Set<string>();
      // Sessions repeat the same intent; fetch more than asked to fill the page after folding repeats.
      for (const hit of this.repository.matchText(workspaceId, actorId, match, text, textLimit * 4)) {
        if (hit.entity_type === 'session') {
          const intent = hit.title.trim().toLowerCase();
          if (seenIntents.has(intent)) continue;
          seenIntents.add(intent);
        }
        hits.push(hit);
        if (hits.length === textLimit) break;
      }
      hits.push(...others);
    }
    return { data: hits.slice(0, limit).map(resultOf), meta: { route_to_ask: readsAsQuestion(text) } };
  }
}

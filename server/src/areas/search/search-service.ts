import type { FastifyBaseLogger } from 'fastify';
import { HELP_ARTICLES, matchHelp } from './help-articles.js';
import type { SearchEmbeddings } from './search-embeddings.js';
import { type IndexedHit, type SearchHit, type SearchRepository, TEXT_KINDS, type TextKind } from './search-repository.js';
import { editDistance, prefixWords, queryWords, readsAsQuestion, titleStartMatch, wordsMatch } from './search-text.js';

export interface SearchResult {
  entity_type: string;
  entity_id: string;
  title: string;
  description: string | null;
  tags: string[];
  /** "keyword" for matches of the words, "semantic" for matches by meaning (with an embedding model), "both". */
  match_type: 'keyword' | 'semantic' | 'both';
  /** How alike the title is to the query: by meaning for semantic matches, by edits for matches despite a typo. */
  similarity?: number;
  verb: 'start' | 'open';
  href: string | null;
  external_url: string | null;
  status: string | null;
  project_name: string | null;
}

/** The search page's filter values and the kinds they keep. */
export const TYPE_FILTERS: Record<string, string> = {
  people: 'person', teams: 'team', plate_notes: 'plate_note', sessions: 'session', tasks: 'task', goals: 'goal',
  projects: 'project', clients: 'client', documents: 'document', tags: 'tag', help: 'help',
};

/** Kinds whose title can start a session; the others open their page. */
const STARTABLE = new Set(['session', 'plate_note', 'task']);
/** Words shorter than this are not corrected; longer ones allow one edit, from LONG_WORD on two (so a corrected
 * word is always at least 70 % alike). */
const MIN_CORRECTED_LENGTH = 4;
const LONG_WORD = 7;
/** How many indexed words sharing a word's first two letters are weighed as its correction. */
const CORRECTION_CANDIDATES = 2_000;
/** At most this many equally close corrections of one word are searched. */
const MAX_CORRECTIONS = 5;
/** Below this cosine a match by meaning is noise; at most this many are added to the keyword matches. */
const MIN_MEANING = 0.5;
const MAX_MEANING_MATCHES = 10;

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
    case 'team':
      return `/teams/${id}`;
    case 'client':
      return `/clients/${id}`;
    case 'document':
      return `/documents/${id}`;
    case 'tag':
      return `/tags?tag=${encodeURIComponent(hit.title)}`;
    default:
      return null;
  }
}

function tagsOf(hit: SearchHit): string[] {
  if (!hit.tags_json) return [];
  try {
    const tags = JSON.parse(hit.tags_json) as unknown;
    return Array.isArray(tags) ? tags.filter((tag): tag is string => typeof tag === 'string') : [];
  } catch {
    return [];
  }
}

function resultOf(hit: SearchHit, similarity?: number, matchType: SearchResult['match_type'] = 'keyword'): SearchResult {
  return {
    entity_type: hit.entity_type,
    entity_id: hit.entity_id,
    title: hit.entity_type === 'document' && hit.title.trim() === '' ? 'Untitled' : hit.title,
    description: hit.description ?? null,
    tags: tagsOf(hit),
    match_type: matchType,
    ...(similarity === undefined ? {} : { similarity: Math.round(similarity * 100) / 100 }),
    verb: STARTABLE.has(hit.entity_type) ? 'start' : 'open',
    href: hrefOf(hit),
    external_url: null,
    status: hit.status,
    project_name: hit.project_name,
  };
}

const helpResult = (article: (typeof HELP_ARTICLES)[number]): SearchResult => ({
  entity_type: 'help', entity_id: article.id, title: article.title, description: article.description, tags: [], match_type: 'keyword',
  verb: 'open', href: article.href, external_url: null, status: null, project_name: null,
});

export interface SearchQuery {
  text: string;
  limit: number;
  /** Filter values (see TYPE_FILTERS); empty for every kind. */
  types: string[];
}

/**
 * Search across the workspace: text matches first (one entry per repeated session intent), then people,
 * tags and help; when the words find too little, records alike despite a typo. With an embedding model,
 * titles close in meaning join too, and a keyword match that is also one reads "both". A new kind joins by
 * adding a source here and its address in hrefOf.
 */
export class SearchService {
  constructor(
    private readonly repository: SearchRepository,
    private readonly meaning: SearchEmbeddings | null = null,
    private readonly log: FastifyBaseLogger | null = null,
  ) {}

  async search(workspaceId: string, actorId: string, query: SearchQuery): Promise<{ data: SearchResult[]; meta: { route_to_ask: boolean; semantic: boolean } }> {
    const { text, limit } = query;
    const kinds = query.types.length === 0 ? null : query.types.map((type) => TYPE_FILTERS[type] ?? type);
    const wants = (kind: string) => kinds === null || kinds.includes(kind);
    const textKinds = TEXT_KINDS.filter(wants);
    // Null searches every text kind without naming them.
    const searchedKinds = kinds === null ? null : textKinds;
    const words = queryWords(text);
    const results: SearchResult[] = [];
    let semantic = false;
    if (words.length > 0) {
      const others = [
        ...(wants('person') ? this.repository.matchMembers(workspaceId, text, 3) : []),
        ...(wants('tag') ? this.repository.matchTags(workspaceId, text, 3) : []),
      ].map((hit) => resultOf(hit));
      const help = wants('help') ? matchHelp(text, 3).map(helpResult) : [];
      const textLimit = Math.max(1, limit - others.length - help.length);
      const seen = new Map<string, SearchResult>();
      const seenIntents = new Set<string>();
      // Results of index matches wait for their details until every match is chosen.
      const awaitingDetails = new Map<number, SearchResult>();
      const take = (hit: SearchHit | IndexedHit, similarity?: number, matchType?: SearchResult['match_type']) => {
        if (results.length >= textLimit || seen.has(`${hit.entity_type}:${hit.entity_id}`)) return;
        if (hit.entity_type === 'session') {
          const intent = hit.title.trim().toLowerCase();
          if (seenIntents.has(intent)) return;
          seenIntents.add(intent);
        }
        const indexed = 'entry_id' in hit;
        const result = resultOf(indexed ? { ...hit, status: null, project_name: null, updated_at: '' } : hit, similarity, matchType);
        if (indexed) awaitingDetails.set(hit.entry_id, result);
        seen.set(`${hit.entity_type}:${hit.entity_id}`, result);
        results.push(result);
      };
      if (textKinds.length > 0) {
        const folded = words.map(foldWord);
        const knownWords = new Map<string, boolean>();
        const known = (word: string) => knownWords.get(word) ?? knownWords.set(word, this.repository.hasWordStarting(word)).get(word)!;
        // A word no record has cannot match: the words' queries are skipped for the corrections. Longer words are
        // rarer, so they are looked up first.
        const allKnown = [...folded].sort((a, b) => b.length - a.length).every(known);
        if (allKnown) for (const hit of this.textMatches(workspaceId, actorId, text, words, searchedKinds, textLimit)) take(hit);
        const corrected = results.length < Math.min(3, textLimit) && !allKnown ? this.corrections(folded, known) : null;
        if (corrected) {
          for (const hit of this.repository.matchWords(workspaceId, actorId, searchedKinds, wordsMatch(corrected.alternatives), textLimit * 4)) {
            take(hit, corrected.likeness);
          }
        }
        if (this.meaning) {
          try {
            for (const { hit, similarity } of await this.meaning.similar(workspaceId, actorId, text, searchedKinds, MIN_MEANING, MAX_MEANING_MATCHES)) {
              const already = seen.get(`${hit.entity_type}:${hit.entity_id}`);
              if (already) Object.assign(already, { match_type: 'both', similarity: Math.round(similarity * 100) / 100 });
              else take(hit, similarity, 'semantic');
            }
            semantic = true;
          } catch (error) {
            // The model is away: the words' matches still answer, and meta.semantic says the meaning was not used.
            this.log?.warn({ err: error }, 'semantic search unavailable');
          }
        }
      }
      for (const row of this.repository.details(workspaceId, [...awaitingDetails.keys()])) {
        const detailed = resultOf(row);
        const { description, tags, status, project_name: projectName } = detailed;
        Object.assign(awaitingDetails.get(row.entry_id)!, { description, tags, status, project_name: projectName });
      }
      results.push(...others, ...help);
    }
    return { data: results.slice(0, limit), meta: { route_to_ask: readsAsQuestion(text), semantic } };
  }

  /**
   * Titles equal to the text first, then titles beginning with its words, then records holding every word
   * (as a prefix) in their title or text; newest first within each. When the words match fewer records than
   * fetched, all of them are in hand and ranked here; otherwise the exact and beginning titles are asked for too.
   * Sessions repeat the same intent, so more are fetched than asked to fill the page after folding repeats.
   */
  private textMatches(workspaceId: string, actorId: string, text: string, words: string[], kinds: TextKind[] | null, limit: number): IndexedHit[] {
    const fetch = limit * 4;
    const matches = this.repository.matchWords(workspaceId, actorId, kinds, wordsMatch(prefixWords(words)), fetch);
    if (matches.length < fetch) {
      const rank = titleRank(text, words);
      return matches.map((hit) => ({ hit, rank: rank(hit.title) })).sort((a, b) => a.rank - b.rank || b.hit.entry_id - a.hit.entry_id).map(({ hit }) => hit);
    }
    return [
      ...this.repository.matchExactTitle(workspaceId, actorId, text, kinds ?? TEXT_KINDS, fetch),
      ...this.repository.matchWords(workspaceId, actorId, kinds, titleStartMatch(words), fetch),
      ...matches,
    ];
  }

  /**
   * The query's words as the index can match them despite a typo: a word some record starts with stays a
   * prefix; another becomes the closest indexed words sharing its first two letters (or those two swapped),
   * one edit away, two for long words. Null when a word has no close match. Every record the corrected words
   * match holds each word or one of its closest corrections, so `likeness` — per word 1 less its edits relative to
   * the longer word, averaged — is how alike any of them is to the query.
   */
  private corrections(words: string[], known: (word: string) => boolean): { alternatives: Array<Array<{ word: string; prefix: boolean }>>; likeness: number } | null {
    const alternatives: Array<Array<{ word: string; prefix: boolean }>> = [];
    let likeness = 0;
    for (const word of words) {
      if (known(word)) {
        alternatives.push([{ word, prefix: true }]);
        likeness += 1;
        continue;
      }
      if (word.length < MIN_CORRECTED_LENGTH) return null;
      const allowed = word.length >= LONG_WORD ? 2 : 1;
      const heads = new Set([word.slice(0, 2), `${word[1]}${word[0]}`]);
      const close = [...heads]
        .flatMap((head) => this.repository.wordsStarting(head, CORRECTION_CANDIDATES))
        .map((term) => ({ term, edits: editDistance(word, term) }))
        .filter((candidate) => candidate.edits <= allowed);
      if (close.length === 0) return null;
      const fewest = Math.min(...close.map((candidate) => candidate.edits));
      const closest = close.filter((candidate) => candidate.edits === fewest).slice(0, MAX_CORRECTIONS);
      alternatives.push(closest.map(({ term }) => ({ word: term, prefix: false })));
      likeness += Math.min(...closest.map(({ term }) => 1 - fewest / Math.max(word.length, term.length)));
    }
    return { alternatives, likeness: likeness / words.length };
  }
}

/** A word folded as the index folds its words (no accents), to look it up in the index's vocabulary. */
const foldWord = (word: string) => word.normalize('NFD').replace(/\p{M}/gu, '');

/**
 * A title's rank for the query: 0 when it is the text itself (ignoring case), 1 when it begins with the
 * query's words (the last one as a prefix), 2 otherwise.
 */
export function titleRank(text: string, words: string[]): (title: string) => number {
  const exact = text.trim().toLowerCase();
  const asked = words.map(foldWord);
  return (title) => {
    if (title.trim().toLowerCase() === exact) return 0;
    const titleWords = foldWord(title.toLowerCase()).match(/[\p{L}\p{N}]+/gu) ?? [];
    const begins = asked.every((word, index) => (index === asked.length - 1 ? titleWords[index]?.startsWith(word) : titleWords[index] === word));
    return begins ? 1 : 2;
  };
}

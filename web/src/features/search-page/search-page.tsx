import { useEffect, useRef, useState } from 'react';
import { useSearchParams } from 'react-router';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import { Button } from '../../core/ui/button';
import { TextInput } from '../../core/ui/field';
import {
  CircleHelp, Clock, FileText, FolderOpen, Hash, LayoutList, Play, Search, Sparkles, StickyNote, Tag, Target, User, Users, type IconComponent,
} from '../../core/ui/icons';
import { setAskSeed } from '../assistant/ask-storage';
import { useActiveSession } from '../sessions/active-session-provider';
import { actionOf, groupResults, KINDS, matchColours, type SearchResult, verbLabel } from './search-kinds';
import { SEARCH_DEBOUNCE_MS, useDebounced, useSearch } from './use-search';
import './search-page.css';

const KIND_ICONS: Record<string, IconComponent> = {
  person: User, team: Users, plate_note: StickyNote, session: Clock, task: LayoutList, goal: Target, project: FolderOpen,
  client: Hash, document: FileText, tag: Tag, help: CircleHelp,
};

function ResultCard({ result, onChoose, onOpen }: { result: SearchResult; onChoose: () => void; onOpen: (href: string) => void }) {
  const Glyph = KIND_ICONS[result.entity_type] ?? Search;
  const starts = result.verb === 'start';
  const details = [result.project_name, result.status, ...(result.tags ?? []).slice(0, 3).map((tag) => `#${tag}`)].filter(Boolean);
  const match = result.match_type ?? 'keyword';
  return (
    <li className="search-card">
      <button type="button" className="search-card__main" onClick={onChoose}>
        <Glyph size={16} aria-hidden="true" />
        <span className="search-card__text">
          <span className="search-card__title">
            {result.title}
            <span className="search-card__match" style={matchColours(match)}>{match}</span>
            {typeof result.similarity === 'number' && <span className="search-card__similarity">{Math.round(result.similarity * 100)}% match</span>}
          </span>
          {result.description && <span className="search-card__description">{result.description}</span>}
          {details.length > 0 && <span className="search-card__details">{details.join(' · ')}</span>}
        </span>
        <span className={starts ? 'search-card__verb search-card__verb--start' : 'search-card__verb'}>
          {starts && <Play size={12} aria-hidden="true" />}
          {verbLabel(result.verb)}
        </span>
      </button>
      {starts && result.href && (
        <Button size="sm" tone="ghost" onClick={() => onOpen(result.href!)}>Open it instead of starting it</Button>
      )}
    </li>
  );
}

function AskCard({ text, routeToAsk, onAsk }: { text: string; routeToAsk: boolean; onAsk: () => void }) {
  return (
    <button type="button" className="search-ask" onClick={onAsk}>
      <Sparkles size={16} aria-hidden="true" />
      <span>
        <span className="search-ask__title">Ask Zobrin: {text}</span>
        <span className="search-ask__hint">{routeToAsk ? 'That reads like a question — Zobrin can answer it directly.' : 'Not finding it? Ask in plain language instead.'}</span>
      </span>
    </button>
  );
}

/** One box for finding anything in the workspace, and for turning a question into a conversation with Zobrin. */
export function SearchPage() {
  const [params, setParams] = useSearchParams();
  const addressQuery = params.get('q') ?? '';
  const [text, setText] = useState(addressQuery);
  const [filters, setFilters] = useState<string[]>([]);
  const { results, routeToAsk, semantic, searching, searched, search } = useSearch();
  const navigate = useWorkspaceNavigate();
  const { startSession } = useActiveSession();
  const field = useRef<HTMLInputElement | null>(null);

  useEffect(() => {
    field.current?.focus();
    if (addressQuery.trim() !== '') void search(addressQuery, []);
    // Only the address the page opened with is searched at once; typing searches after the pause.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useDebounced(text, SEARCH_DEBOUNCE_MS, (value) => {
    const trimmed = value.trim();
    setParams((current) => {
      if (trimmed === '') current.delete('q');
      else current.set('q', trimmed);
      return current;
    }, { replace: true });
    void search(value, filters);
  }, true);

  const toggleFilter = (filter: string) => {
    const next = filters.includes(filter) ? filters.filter((value) => value !== filter) : [...filters, filter];
    setFilters(next);
    void search(text, next);
  };

  const choose = (result: SearchResult) => {
    const action = actionOf(result);
    if (action.kind === 'external') window.open(action.url, '_blank', 'noopener,noreferrer');
    else if (action.kind === 'start') void startSession({ kind: 'text', text: action.title }).catch(() => undefined);
    else if (action.kind === 'navigate') navigate(action.href);
  };

  const ask = () => {
    setAskSeed(text.trim());
    setParams((current) => {
      current.set('ask', '1');
      return current;
    });
  };

  const trimmed = text.trim();
  const groups = groupResults(results);
  const askCard = trimmed !== '' && <AskCard text={trimmed} routeToAsk={routeToAsk} onAsk={ask} />;
  return (
    <div className="search-page">
      <h1 className="visually-hidden">Search</h1>
      <div className="search-page__box">
        <Search size={18} aria-hidden="true" />
        <TextInput ref={field} type="search" aria-label="Search" placeholder="Search people, sessions, tasks, goals, projects…" value={text} onChange={(event) => setText(event.target.value)} />
      </div>
      <p className="search-page__mode">{semantic ? 'Matching words and meaning' : 'Keyword search'}</p>
      {routeToAsk && askCard}
      <div className="search-page__filters" role="group" aria-label="Filter by type">
        {KINDS.map((kind) => {
          const selected = filters.includes(kind.filter);
          return (
            <button key={kind.filter} type="button" aria-pressed={selected} className={selected ? 'search-filter search-filter--selected' : 'search-filter'} onClick={() => toggleFilter(kind.filter)}>
              {kind.heading}
            </button>
          );
        })}
      </div>
      {searching ? (
        <p className="search-page__state" role="status">Searching...</p>
      ) : searched && groups.length === 0 ? (
        <div className="search-page__state">
          <p role="status">No results for “{addressQuery}”</p>
          {askCard}
        </div>
      ) : !searched ? (
        <p className="search-page__state">Everything in one box — people, teams, your plate, sessions, goals, projects, clients, documents, tags, and how Zobrin works.</p>
      ) : (
        <>
          {groups.map(({ kind, results: found }) => (
            <section key={kind.type} className="search-group" aria-label={kind.heading}>
              <h2>{kind.heading} <span className="search-group__count">{found.length}</span></h2>
              <ul>
                {found.map((result) => (
                  <ResultCard key={`${result.entity_type}:${result.entity_id}`} result={result} onChoose={() => choose(result)} onOpen={(href) => navigate(href)} />
                ))}
              </ul>
            </section>
          ))}
          {!routeToAsk && askCard}
        </>
      )}
    </div>
  );
}

import { useEffect, useMemo, useRef, useState } from 'react';
import { completionAt, dedupeSearchResults, mergeSuggestions, plateSuggestions } from './palette-logic';
import { fetchSessionSuggestions, fetchTags, fetchTeamMembers, fetchTodayPlate, searchWorkspace } from './palette-api';
import type { PalettePlateItem, SearchResult, SessionSuggestion, TagOption, TeamMember } from './palette-types';

/** Typing waits this long after the last keystroke before asking the server. */
export const PALETTE_DEBOUNCE_MS = 200;
const COMPLETION_LIMIT = 6;

/**
 * The palette's lists for a query: suggestions (plate + recent sessions), search results with the Ask routing,
 * and mention or tag candidates. Loads are debounced, run in parallel, and an answer to an older query is
 * dropped; a failed load keeps the previous lists (a failed search empties the results).
 */
export function usePaletteData(open: boolean, query: string) {
  const [plate, setPlate] = useState<PalettePlateItem[]>([]);
  const [sessions, setSessions] = useState<SessionSuggestion[]>([]);
  const [loading, setLoading] = useState(false);
  const [results, setResults] = useState<SearchResult[]>([]);
  const [routeToAsk, setRouteToAsk] = useState(false);
  const [members, setMembers] = useState<TeamMember[] | null>(null);
  const [tags, setTags] = useState<TagOption[]>([]);
  const latest = useRef(0);
  const completion = completionAt(query);
  const completionKind = completion?.kind ?? null;
  const completionWord = completion?.word ?? '';
  const text = query.trim();

  useEffect(() => {
    if (!open || completionKind) return;
    const request = (latest.current += 1);
    const current = () => request === latest.current;
    const load = () => {
      setLoading(true);
      void Promise.allSettled([fetchSessionSuggestions(text), fetchTodayPlate()]).then(([sessionAnswer, plateAnswer]) => {
        if (!current()) return;
        if (sessionAnswer.status === 'fulfilled') setSessions(sessionAnswer.value);
        if (plateAnswer.status === 'fulfilled') setPlate(plateAnswer.value);
        setLoading(false);
      });
      if (text === '') {
        setResults([]);
        setRouteToAsk(false);
        return;
      }
      searchWorkspace(text).then(
        (reply) => {
          if (!current()) return;
          setResults(reply.data);
          setRouteToAsk(reply.meta?.route_to_ask === true);
        },
        () => {
          if (!current()) return;
          setResults([]);
          setRouteToAsk(false);
        },
      );
    };
    if (text === '') {
      load();
      return;
    }
    const timer = window.setTimeout(load, PALETTE_DEBOUNCE_MS);
    return () => window.clearTimeout(timer);
  }, [open, text, completionKind]);

  useEffect(() => {
    if (!open || completionKind !== 'mention' || members !== null) return;
    fetchTeamMembers().then(setMembers, () => setMembers([]));
  }, [open, completionKind, members]);

  useEffect(() => {
    if (!open || completionKind !== 'tag') return;
    let live = true;
    const timer = window.setTimeout(() => {
      fetchTags(completionWord).then(
        (found) => live && setTags(found.slice(0, COMPLETION_LIMIT)),
        () => live && setTags([]),
      );
    }, PALETTE_DEBOUNCE_MS);
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [open, completionKind, completionWord]);

  const entries = useMemo(() => mergeSuggestions(plateSuggestions(plate, text), sessions), [plate, sessions, text]);
  const findResults = useMemo(() => dedupeSearchResults(results, entries), [results, entries]);
  const mentionCandidates = useMemo(() => {
    const word = completionWord.toLowerCase();
    return (members ?? [])
      .filter((member) => member.display_name.toLowerCase().includes(word) || member.email.toLowerCase().includes(word))
      .slice(0, COMPLETION_LIMIT);
  }, [members, completionWord]);

  return { entries, loading, results: findResults, routeToAsk, completion, mentionCandidates, tags };
}

// The start palette: ⌘K / Ctrl+K, a typed key outside a field, or the open event; mixes the plate, recent
// sessions, search, creation and the Ask hand-off.
import { useEffect, useId, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useSearchParams } from 'react-router';
import { OPEN_COMMAND_PALETTE_EVENT } from '../../core/layout/sidebar/sidebar-nav';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import { Badge } from '../../core/ui/badge';
import { classNames } from '../../core/ui/class-names';
import { Dialog } from '../../core/ui/dialog';
import { Search } from '../../core/ui/icons';
import { hasModKey } from '../../core/ui/kbd';
import { useActiveSession } from '../sessions/active-session-context';
import type { StartSource } from '../sessions/start-request';
import { applyCompletion, entryForDigit, entrySource, tagsInQuery, workedAgo } from './palette-logic';
import { ASK_SEED_KEY, takePrefill } from './palette-events';
import type { SearchResult, SuggestionEntry } from './palette-types';
import { usePaletteData } from './use-palette-data';
import './start-palette.css';

const KIND_LABELS: Record<string, string> = {
  session: 'Session', plate_note: 'My Plate', task: 'Task', goal: 'Goal', project: 'Project', client: 'Client',
  document: 'Document', person: 'Person', team: 'Team', tag: 'Tag', help: 'Help',
};
export const kindLabel = (kind: string) => KIND_LABELS[kind] ?? kind;

interface PaletteOption {
  id: string;
  label: ReactNode;
  detail?: ReactNode;
  number?: number;
  /** A secondary address (Shift+Enter, or the link at the row's end). */
  link?: { label: string; href: string };
  choose: () => void;
}

interface PaletteGroup {
  id: string;
  heading: string;
  options: PaletteOption[];
  empty?: string;
}

function isEditable(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName);
}

function entryLink(entry: SuggestionEntry, t: (key: string) => string): PaletteOption['link'] {
  if (entry.kind === 'session') return { label: t('smartHeader.openThisSession'), href: `/sessions/${entry.suggestion.session_id}` };
  const item = entry.item;
  if (item.entity_type === 'task' && item.entity_id) return { label: t('smartHeader.openThisTask'), href: `/tasks/${item.entity_id}` };
  if (item.entity_type === 'goal' && item.entity_id) return { label: t('smartHeader.openThisGoal'), href: `/goals/${item.entity_id}` };
  if (item.linked_task_id) return { label: t('smartHeader.openLinkedTask'), href: `/tasks/${item.linked_task_id}` };
  return { label: t('smartHeader.openOnMyPlate'), href: `/?plate_item=${item.plate_item_id}` };
}

export function StartPalette({ composerNote }: { composerNote?: string | null }) {
  const { t } = useTranslation();
  const navigate = useWorkspaceNavigate();
  const [, setParams] = useSearchParams();
  const { activeSession, startSession } = useActiveSession();
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState('');
  /** The row moved to with the arrows or the pointer; -1 until then. */
  const [active, setActive] = useState(-1);
  const [starting, setStarting] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const listId = useId();
  const data = usePaletteData(open, query);

  const show = (initial: string) => {
    const prefill = takePrefill();
    setQuery(prefill || initial);
    setActive(-1);
    setOpen(true);
  };
  const close = () => {
    setOpen(false);
    setQuery('');
  };

  // ⌘K / Ctrl+K toggles; a printable key typed outside a field opens it with that key; the open event opens it.
  const openRef = useRef(open);
  openRef.current = open;
  useEffect(() => {
    const onKey = (event: globalThis.KeyboardEvent) => {
      if (event.key.toLowerCase() === 'k' && hasModKey(event) && !event.altKey && !event.shiftKey) {
        event.preventDefault();
        if (openRef.current) close();
        else show('');
        return;
      }
      if (openRef.current || event.defaultPrevented || event.metaKey || event.ctrlKey || event.altKey) return;
      if (event.key.length !== 1 || event.key === ' ' || event.key === '/' || isEditable(event.target)) return;
      if (document.querySelector('[role="dialog"]')) return;
      event.preventDefault();
      show(event.key);
    };
    const onOpenEvent = () => show('');
    window.addEventListener('keydown', onKey);
    window.addEventListener(OPEN_COMMAND_PALETTE_EVENT, onOpenEvent);
    return () => {
      window.removeEventListener('keydown', onKey);
      window.removeEventListener(OPEN_COMMAND_PALETTE_EVENT, onOpenEvent);
    };
  }, []);

  const start = async (source: StartSource) => {
    if (starting) return;
    setStarting(true);
    try {
      await startSession(source);
      close();
    } catch {
      // The failure was shown; the palette stays open with its query.
    } finally {
      setStarting(false);
    }
  };
  const go = (href: string) => {
    close();
    navigate(href);
  };
  const ask = () => {
    sessionStorage.setItem(ASK_SEED_KEY, query.trim());
    close();
    setParams((current) => {
      current.set('ask', '1');
      return current;
    });
  };
  const chooseResult = (result: SearchResult) => {
    if (result.external_url) {
      window.open(result.external_url, '_blank', 'noopener');
      close();
    } else if (result.verb === 'start') void start({ kind: 'text', text: result.title });
    else if (result.href) go(result.href);
  };

  const text = query.trim();
  const groups: PaletteGroup[] = [];
  if (data.completion) {
    const completion = data.completion;
    const insert = (value: string) => {
      setQuery(applyCompletion(query, completion, value));
      input.current?.focus();
    };
    groups.push(
      completion.kind === 'mention'
        ? {
            id: 'mention',
            heading: t('smartHeader.mentionTeammate'),
            empty: t('smartHeader.noTeammatesFound'),
            options: data.mentionCandidates.map((member) => ({ id: `m-${member.actor_id}`, label: member.display_name, detail: member.email, choose: () => insert(member.display_name) })),
          }
        : {
            id: 'tag',
            heading: t('smartHeader.addTag'),
            empty: t('smartHeader.noTagsFound'),
            options: data.tags.map((tag) => ({ id: `t-${tag.tag_id}`, label: `#${tag.name}`, choose: () => insert(tag.name) })),
          },
    );
  } else {
    const now = new Date();
    groups.push({
      id: 'suggestions',
      heading: text ? t('smartHeader.suggestionsHeading') : t('smartHeader.recentAndPlateHeading'),
      empty: data.loading ? t('smartHeader.loadingSuggestions') : undefined,
      options: data.entries.map((entry, index) => {
        const worked = entry.kind === 'session' ? workedAgo(entry.suggestion.started_at, now) : null;
        return {
          id: entry.kind === 'plate' ? `p-${entry.item.plate_item_id}` : `s-${entry.suggestion.session_id}`,
          number: index + 1,
          label: entry.kind === 'plate' ? entry.item.title : entry.suggestion.intent_text,
          detail:
            entry.kind === 'plate' ? (
              <Badge tone="info">{t('smartHeader.myPlate')}</Badge>
            ) : (
              <>
                {entry.suggestion.project_name && <span>{entry.suggestion.project_name}</span>}
                <span>{t(`smartHeader.${worked!.key}`, { count: worked!.count })}</span>
                {entry.suggestion.user_tags.map((tag) => (
                  <span key={tag}>#{tag}</span>
                ))}
              </>
            ),
          link: entryLink(entry, t),
          choose: () => void start(entrySource(entry)),
        };
      }),
    });
    if (text) {
      const find: PaletteOption[] = data.results.map((result) => ({
        id: `r-${result.entity_type}-${result.entity_id}`,
        label: result.title,
        detail: (
          <>
            <Badge>{kindLabel(result.entity_type)}</Badge>
            {result.status && <span>{result.status}</span>}
            {result.project_name && <span>{result.project_name}</span>}
            <span className="start-palette__verb">{t(`smartHeader.verb.${result.verb}`)}</span>
          </>
        ),
        link: result.verb === 'start' && result.href ? { label: t('smartHeader.openThisEntity', { kind: kindLabel(result.entity_type) }), href: result.href } : undefined,
        choose: () => chooseResult(result),
      }));
      find.push({ id: 'see-all', label: t('smartHeader.seeAllResults', { query: text }), choose: () => go(`/search?q=${encodeURIComponent(text)}`) });
      groups.push({ id: 'find', heading: t('smartHeader.findHeading'), options: find });
      groups.push(
        data.routeToAsk
          ? { id: 'ask', heading: t('smartHeader.askHeading'), options: [{ id: 'ask', label: t('smartHeader.askZobrinQuery', { query: text }), detail: t('smartHeader.askZobrinDescription'), choose: ask }] }
          : { id: 'ask', heading: t('smartHeader.notWhatYouMeant'), options: [{ id: 'ask', label: t('smartHeader.askZobrinAboutThis'), choose: ask }] },
      );
      groups.push({
        id: 'create',
        heading: t('smartHeader.createHeading'),
        options: [{ id: 'create', label: t('smartHeader.createNewSession', { query: text }), choose: () => void start({ kind: 'text', text, user_tags: tagsInQuery(text) }) }],
      });
    }
  }

  const options = groups.flatMap((group) => group.options);
  // Until the arrows move it, the highlight rests on "Create" (Enter starts what was typed), else on the first row.
  const createIndex = options.findIndex((option) => option.id === 'create');
  const highlighted = options.length === 0 ? -1 : active < 0 ? Math.max(createIndex, 0) : Math.min(active, options.length - 1);
  const optionId = (option: PaletteOption) => `${listId}-${option.id}`;

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (query === '' && !event.metaKey && !event.ctrlKey && !event.altKey && !event.shiftKey) {
      const entry = entryForDigit(event.key, data.entries);
      if (/^[1-9]$/.test(event.key)) {
        event.preventDefault();
        if (entry) void start(entrySource(entry));
        return;
      }
    }
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      if (options.length === 0) return;
      const step = event.key === 'ArrowDown' ? 1 : -1;
      setActive((highlighted + step + options.length) % options.length);
    } else if (event.key === 'Enter') {
      event.preventDefault();
      const option = options[highlighted];
      if (option && event.shiftKey && option.link) go(option.link.href);
      else if (option) option.choose();
    }
  };

  return (
    <Dialog
      open={open}
      onOpenChange={(next) => (next ? setOpen(true) : close())}
      title="Start palette"
      hideTitle
      hideClose
      placement="top"
      size="lg"
    >
      <div className="start-palette">
        <div className="start-palette__field">
          <Search size={16} aria-hidden="true" />
          <input
            ref={input}
            className="start-palette__input"
            role="combobox"
            aria-label="Start or find"
            aria-expanded="true"
            aria-controls={listId}
            aria-autocomplete="list"
            aria-activedescendant={highlighted >= 0 ? optionId(options[highlighted]!) : undefined}
            placeholder={activeSession ? t('smartHeader.switchOrCreatePlaceholder') : t('smartHeader.whatAreYouWorkingOn')}
            value={query}
            onChange={(event) => {
              setQuery(event.target.value);
              setActive(-1);
            }}
            onKeyDown={onKeyDown}
            autoFocus
          />
        </div>
        <div id={listId} role="listbox" aria-label="Results" className="start-palette__list">
          {groups
            .filter((group) => group.options.length > 0 || group.empty)
            .map((group) => (
            <div key={group.id} role="group" aria-labelledby={`${listId}-${group.id}-heading`} className="start-palette__group">
              <div id={`${listId}-${group.id}-heading`} role="presentation" className="start-palette__heading">
                {group.heading}
              </div>
              {group.options.length === 0 && group.empty && (
                <div role="presentation" className="start-palette__empty">
                  {group.empty}
                </div>
              )}
              {group.options.map((option) => {
                const index = options.indexOf(option);
                return (
                  <div
                    key={option.id}
                    id={optionId(option)}
                    role="option"
                    aria-selected={index === highlighted}
                    className={classNames('start-palette__option', index === highlighted && 'start-palette__option--active')}
                    onMouseDown={(event) => event.preventDefault()}
                    onMouseEnter={() => setActive(index)}
                    onClick={option.choose}
                  >
                    {option.number !== undefined && <span className="start-palette__number" aria-hidden="true">{option.number}</span>}
                    <span className="start-palette__text">
                      <span className="start-palette__label">{option.label}</span>
                      {option.detail && <span className="start-palette__detail">{option.detail}</span>}
                    </span>
                    {option.link && (
                      <span
                        className="start-palette__link"
                        title={`${option.link.label} (Shift+Enter)`}
                        onClick={(event) => {
                          event.stopPropagation();
                          go(option.link!.href);
                        }}
                      >
                        {option.link.label}
                      </span>
                    )}
                  </div>
                );
              })}
            </div>
          ))}
        </div>
        {!text && <p className="start-palette__hint">{t('smartHeader.emptyHint')}</p>}
        {composerNote && <p className="start-palette__hint">{composerNote}</p>}
      </div>
    </Dialog>
  );
}

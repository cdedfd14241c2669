// The project and goal chips of the running header and their picker popups.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Button } from '../../core/ui/button';
import { Chip } from '../../core/ui/badge';
import { Field, TextInput } from '../../core/ui/field';
import { FolderOpen, Target } from '../../core/ui/icons';
import { Popover } from '../../core/ui/popover';
import { useActiveSession } from '../sessions/active-session-context';
import { patchSession } from '../sessions/session-api';
import type { SessionRecord } from '../sessions/session-types';
import { fetchPickerOptions, type PickerOption } from './header-api';
import { pickerChipState, pickerPatch, type PickerChoice, type PickerKind } from './picker-choice';

/** Without a search, only this many of the list show until "Show all". */
const FIRST_SHOWN = 8;

const TEXTS = {
  goal: { search: 'Search goals…', none: 'None (reactive)', open: 'Open this goal', all: 'All goals', path: '/goals/', label: 'Goal' },
  project: { search: 'Search projects…', none: 'None — this work has no project', open: 'Open this project', all: 'All projects', path: '/projects/', label: 'Project' },
} as const;

type InferenceFields = { goal_inferred_at?: string | null; project_inferred_at?: string | null };

export function SessionPicker({ kind, session }: { kind: PickerKind; session: SessionRecord & InferenceFields }) {
  const { t } = useTranslation();
  const { isInferring, onSessionUpdated } = useActiveSession();
  const [open, setOpen] = useState(false);
  const [options, setOptions] = useState<PickerOption[]>([]);
  const [search, setSearch] = useState('');
  const [showAll, setShowAll] = useState(false);
  const texts = TEXTS[kind];

  const currentId = kind === 'goal' ? (session.goal_id ?? null) : (session.project_id ?? null);
  const currentName = kind === 'goal' ? (session.goal?.title ?? null) : (session.project?.name ?? null);
  const selection = kind === 'goal' ? session.goal_selection : session.project_selection;
  const state = pickerChipState(currentName, selection, kind === 'goal' ? session.goal_inferred_at : session.project_inferred_at, isInferring, Date.now());

  const onOpenChange = (next: boolean) => {
    setOpen(next);
    if (!next) return;
    setSearch('');
    setShowAll(false);
    fetchPickerOptions(kind, session.session_id).then(setOptions, () => setOptions([]));
  };

  const pick = async (choice: PickerChoice) => {
    setOpen(false);
    try {
      onSessionUpdated(await patchSession(session.session_id, pickerPatch(kind, choice)));
    } catch {
      // The chip keeps its previous value; the failure was shown.
    }
  };

  const wanted = search.trim().toLowerCase();
  const matching = options.filter((option) => option.id !== currentId && option.name.toLowerCase().includes(wanted));
  const shown = wanted || showAll ? matching : matching.slice(0, FIRST_SHOWN);

  const chipText =
    state.kind === 'named' ? state.name
    : state.kind === 'none' ? t(kind === 'goal' ? 'smartHeader.noGoal' : 'smartHeader.noProject')
    : state.kind === 'suggesting' ? t('smartHeader.suggesting')
    : t(kind === 'goal' ? 'smartHeader.setGoal' : 'smartHeader.setProject');
  const title =
    state.kind === 'named' && state.inferred ? t('smartHeader.autoPicked')
    : state.kind === 'named' ? t(kind === 'goal' ? 'smartHeader.goalTooltip' : 'smartHeader.projectTooltip', { name: state.name })
    : state.kind === 'none' ? t(kind === 'goal' ? 'smartHeader.noGoalTooltip' : 'smartHeader.noProjectTooltip')
    : t(kind === 'goal' ? 'smartHeader.setGoalTooltip' : 'smartHeader.setProjectTooltip');

  return (
    <span className="session-picker">
      {kind === 'goal' && (
        <span
          className={state.kind === 'named' ? 'session-picker__marker session-picker__marker--intentional' : 'session-picker__marker'}
          role="img"
          aria-label={state.kind === 'named' ? 'Intentional — linked to a goal' : 'Reactive — no goal linked'}
          title={state.kind === 'named' ? 'Intentional — linked to a goal' : 'Reactive — no goal linked'}
        />
      )}
      <Popover
        label={texts.label}
        width="lg"
        open={open}
        onOpenChange={onOpenChange}
        trigger={
          <button
            type="button"
            className={state.kind === 'named' && state.inferred ? 'session-chip session-chip--inferred' : 'session-chip'}
            title={title}
            aria-label={`${texts.label}: ${chipText}`}
          >
            {kind === 'goal' ? <Target size={13} aria-hidden="true" /> : <FolderOpen size={13} aria-hidden="true" />}
            {chipText}
          </button>
        }
      >
        <div className="session-picker__popup">
          {currentId && currentName && (
            <div className="session-picker__current">
              <span className="session-picker__caption">Current</span>
              <Chip tone="info">{currentName}</Chip>
              <WorkspaceLink to={`${texts.path}${currentId}`} onClick={() => setOpen(false)}>
                {texts.open}
              </WorkspaceLink>
            </div>
          )}
          <Field label={texts.search} hideLabel>
            <TextInput size="sm" placeholder={texts.search} value={search} onChange={(event) => setSearch(event.target.value)} autoFocus />
          </Field>
          <div className="session-picker__list" role="group" aria-label={texts.label}>
            <Button size="sm" tone="ghost" onClick={() => void pick({ kind: 'none' })}>
              {texts.none}
            </Button>
            {(currentId || selection === 'none') && (
              <Button size="sm" tone="ghost" onClick={() => void pick({ kind: 'undecided' })}>
                Not decided yet — pick later
              </Button>
            )}
            {!wanted && <span className="session-picker__caption">{texts.all}</span>}
            {shown.map((option) => (
              <Button key={option.id} size="sm" tone="ghost" onClick={() => void pick({ kind: 'record', id: option.id })}>
                {option.name}
              </Button>
            ))}
            {!wanted && !showAll && matching.length > FIRST_SHOWN && (
              <Button size="sm" tone="ghost" onClick={() => setShowAll(true)}>
                Show all ({matching.length})
              </Button>
            )}
          </div>
        </div>
      </Popover>
    </span>
  );
}

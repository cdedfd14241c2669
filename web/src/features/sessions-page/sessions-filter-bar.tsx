import { memo } from 'react';
import { Checkbox } from '../../core/ui/checkbox';
import { Chip } from '../../core/ui/badge';
import { TextInput } from '../../core/ui/field';
import { Select } from '../../core/ui/select';
import { ToggleGroup } from '../../core/ui/toggle-group';
import type { NamedChoice } from './sessions-page-api';
import { DURATION_PRESETS, RANGE_LABELS, durationLabel, rangeLabel, rangePresetOf, withChoice, withParams, type RangePreset } from './sessions-filters';

const ANY = '__any';
const UNSET = '__unset';
const NONE = '__none';

export interface SessionsFilterBarProps {
  params: URLSearchParams;
  onChange(next: URLSearchParams): void;
  goals: NamedChoice[];
  projects: NamedChoice[];
  taskTitle: string | null;
}

function choiceValue(params: URLSearchParams, kind: 'goal' | 'project'): string {
  const id = params.get(`${kind}_id`);
  if (id) return id;
  const selection = params.get(`${kind}_selection`);
  if (selection === 'none' || params.get(`no_${kind}`) === 'true') return NONE;
  if (selection === 'unset') return UNSET;
  return ANY;
}

function choiceFrom(value: string) {
  if (value === ANY) return null;
  if (value === NONE) return { selection: 'none' as const };
  if (value === UNSET) return { selection: 'unset' as const };
  return { id: value };
}

/** The sessions page's filters; every change replaces the address's query. Drawn again only when its props change. */
export const SessionsFilterBar = memo(function SessionsFilterBar({ params, onChange, goals, projects, taskTitle }: SessionsFilterBarProps) {
  const preset = rangePresetOf(params);
  const durationValue = (() => {
    const index = DURATION_PRESETS.findIndex((p) => durationLabel(params) === p.label);
    return index >= 0 ? String(index) : params.has('min_duration_min') || params.has('max_duration_min') ? 'custom' : ANY;
  })();
  const chips = (
    [
      ['tag', `#${params.get('tag')}`],
      ['work_type', params.get('work_type') === 'intentional' ? 'Intentional' : 'Reactive'],
      ['source', `Source: ${params.get('source')}`],
      ['task_id', `Task: ${taskTitle ?? '…'}`],
      ['actor_id', 'One member'],
    ] as const
  ).filter(([key]) => params.get(key));

  return (
    <div className="sessions-filters" role="group" aria-label="Session filters">
      <ToggleGroup
        label="View"
        size="sm"
        value={params.get('view') === 'timeline' ? 'timeline' : 'list'}
        onValueChange={(view) => onChange(withParams(params, { view: view === 'timeline' ? 'timeline' : null }))}
        options={[{ value: 'list', label: 'List' }, { value: 'timeline', label: 'Day timeline' }]}
      />
      <Select
        label="Date range"
        size="sm"
        value={preset}
        onValueChange={(value) => onChange(withParams(params, { range: value === 'last_7' ? null : value, ...(value === 'custom' ? {} : { from: null, to: null }) }))}
        options={(Object.keys(RANGE_LABELS) as RangePreset[]).map((key) => ({ value: key, label: key === preset ? rangeLabel(key, params) : RANGE_LABELS[key] }))}
      />
      {preset === 'custom' && (
        <>
          <TextInput type="date" size="sm" aria-label="From" value={params.get('from') ?? ''} onChange={(e) => onChange(withParams(params, { from: e.target.value }))} />
          <TextInput type="date" size="sm" aria-label="To" value={params.get('to') ?? ''} onChange={(e) => onChange(withParams(params, { to: e.target.value }))} />
        </>
      )}
      <Select
        label="State"
        size="sm"
        value={params.get('state') ?? ANY}
        onValueChange={(value) => onChange(withParams(params, { state: value === ANY ? null : value }))}
        options={[{ value: ANY, label: 'Any state' }, { value: 'active', label: 'Active' }, { value: 'paused', label: 'Paused' }, { value: 'closed', label: 'Closed' }]}
      />
      <Select
        label="Goal"
        size="sm"
        value={choiceValue(params, 'goal')}
        onValueChange={(value) => onChange(withChoice(params, 'goal', choiceFrom(value)))}
        options={[{ value: ANY, label: 'Any goal' }, { value: NONE, label: 'No goal (chosen)' }, { value: UNSET, label: 'Not decided yet' }, ...goals.map((g) => ({ value: g.id, label: g.label }))]}
      />
      <Select
        label="Project"
        size="sm"
        value={choiceValue(params, 'project')}
        onValueChange={(value) => onChange(withChoice(params, 'project', choiceFrom(value)))}
        options={[{ value: ANY, label: 'Any project' }, { value: NONE, label: 'No project (chosen)' }, { value: UNSET, label: 'Not decided yet' }, ...projects.map((p) => ({ value: p.id, label: p.label }))]}
      />
      <Select
        label="Duration"
        size="sm"
        value={durationValue}
        onValueChange={(value) => {
          const chosen = DURATION_PRESETS[Number(value)];
          onChange(withParams(params, {
            min_duration_min: chosen ? String(chosen.min) : null,
            max_duration_min: chosen?.max !== undefined ? String(chosen.max) : null,
          }));
        }}
        options={[
          { value: ANY, label: 'Any duration' },
          ...DURATION_PRESETS.map((p, i) => ({ value: String(i), label: p.label })),
          ...(durationValue === 'custom' ? [{ value: 'custom', label: durationLabel(params) }] : []),
        ]}
      />
      <Checkbox
        checked={params.get('needs_review') === 'true'}
        onCheckedChange={(checked) => onChange(withParams(params, { needs_review: checked ? 'true' : null }))}
        label="Needs review"
      />
      {chips.map(([key, text]) => (
        <Chip key={key} removeLabel={`Remove ${text}`} onRemove={() => onChange(withParams(params, { [key]: null }))}>{text}</Chip>
      ))}
    </div>
  );
});

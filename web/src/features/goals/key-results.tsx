// The key results of an OKR goal: rows edited in place, reordered one place at a time, and the add form.
// Row changes show at once; the list reloads after every call, and failed calls are ignored.
import { useCallback, useEffect, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { Button, IconButton } from '../../core/ui/button';
import { Field, TextInput } from '../../core/ui/field';
import { ChevronDown, ChevronUp, Trash2 } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { ToggleGroup } from '../../core/ui/toggle-group';
import { Tooltip } from '../../core/ui/tooltip';
import { MEASUREMENT_LABEL, MEASUREMENT_TYPES, type Goal, type KeyResult, type MeasurementType } from './goal-types';
import { keyResultProgress } from './key-result-progress';

const quiet = { silent: true };

function KeyResultRow({ kr, index, count, onChange, onMove, onDelete }: {
  kr: KeyResult;
  index: number;
  count: number;
  onChange(patch: Partial<KeyResult>): void;
  onMove(offset: number): void;
  onDelete(): void;
}) {
  const [title, setTitle] = useState(kr.title);
  const [current, setCurrent] = useState(kr.current_value?.toString() ?? '');
  const [target, setTarget] = useState(kr.target_value?.toString() ?? '');
  useEffect(() => {
    setTitle(kr.title);
    setCurrent(kr.current_value?.toString() ?? '');
    setTarget(kr.target_value?.toString() ?? '');
  }, [kr]);
  const numberOrNull = (value: string) => (value.trim() === '' ? null : Number(value));
  return (
    <li className="key-result">
      <div className="key-result__top">
        <TextInput
          aria-label="Key result title"
          value={title}
          onChange={(event) => setTitle(event.target.value)}
          onBlur={() => title.trim() && title.trim() !== kr.title && onChange({ title: title.trim() })}
        />
        <span className="key-result__type">{MEASUREMENT_LABEL[kr.measurement_type]}</span>
        <span className="key-result__pct">{keyResultProgress(kr)}%</span>
        <IconButton size="sm" tone="ghost" icon={ChevronUp} label="Higher priority" disabled={index === 0} onClick={() => onMove(-1)} />
        <IconButton size="sm" tone="ghost" icon={ChevronDown} label="Lower priority" disabled={index === count - 1} onClick={() => onMove(1)} />
        <IconButton size="sm" tone="ghost" icon={Trash2} label="Delete key result" onClick={onDelete} />
      </div>
      {kr.measurement_type === 'boolean' ? (
        <ToggleGroup
          label={`${kr.title} done`}
          size="sm"
          value={kr.boolean_done ? 'done' : 'not'}
          onValueChange={(value) => value && onChange({ boolean_done: value === 'done' })}
          options={[
            { value: 'not', label: 'Not done' },
            { value: 'done', label: 'Done' },
          ]}
        />
      ) : (
        <div className="key-result__values">
          <Field label="now">
            <TextInput type="number" size="sm" value={current} onChange={(event) => setCurrent(event.target.value)} onBlur={() => numberOrNull(current) !== kr.current_value && onChange({ current_value: numberOrNull(current) })} />
          </Field>
          <Field label="target">
            <TextInput type="number" size="sm" value={target} onChange={(event) => setTarget(event.target.value)} onBlur={() => numberOrNull(target) !== kr.target_value && onChange({ target_value: numberOrNull(target) })} />
          </Field>
          {kr.unit && <span className="key-result__unit">{kr.unit}</span>}
        </div>
      )}
    </li>
  );
}

export function KeyResults({ goal, onChanged }: { goal: Goal; onChanged(): void }) {
  const [rows, setRows] = useState<KeyResult[] | null>(null);
  const [adding, setAdding] = useState(false);
  const [title, setTitle] = useState('');
  const [type, setType] = useState<MeasurementType>('numeric');
  const [target, setTarget] = useState('');
  const [unit, setUnit] = useState('');
  const base = `/goals/${encodeURIComponent(goal.goal_id)}/key-results`;

  const load = useCallback(async () => {
    try {
      setRows((await apiClient.get<{ data: KeyResult[] }>(base)).data);
    } catch {
      setRows((current) => current ?? []);
    }
  }, [base]);
  useEffect(() => void load(), [load]);

  const afterCall = async (call: () => Promise<unknown>) => {
    try {
      await call();
    } catch {
      // Ignored: the reload shows what the server holds.
    }
    await load();
    onChanged();
  };

  const change = (kr: KeyResult, patch: Partial<KeyResult>) => {
    setRows((current) => current?.map((row) => (row.key_result_id === kr.key_result_id ? { ...row, ...patch } : row)) ?? null);
    void afterCall(() => apiClient.patch(`/key-results/${encodeURIComponent(kr.key_result_id)}`, patch, quiet));
  };
  const move = (index: number, offset: number) => {
    if (!rows) return;
    const order = [...rows];
    const [moved] = order.splice(index, 1);
    order.splice(index + offset, 0, moved!);
    setRows(order);
    void afterCall(() => apiClient.post(`${base}/reorder`, { key_result_ids: order.map((row) => row.key_result_id) }, quiet));
  };
  const remove = (kr: KeyResult) => {
    setRows((current) => current?.filter((row) => row.key_result_id !== kr.key_result_id) ?? null);
    void afterCall(() => apiClient.delete(`/key-results/${encodeURIComponent(kr.key_result_id)}`, quiet));
  };
  const canAdd = title.trim() !== '' && (type === 'boolean' || target.trim() !== '');
  const add = () => {
    if (!canAdd) return;
    const body =
      type === 'boolean'
        ? { title: title.trim(), measurement_type: type, boolean_done: false }
        : { title: title.trim(), measurement_type: type, target_value: Number(target), start_value: 0, current_value: 0, ...(unit.trim() ? { unit: unit.trim() } : {}) };
    setTitle('');
    setTarget('');
    setUnit('');
    setAdding(false);
    void afterCall(() => apiClient.post(base, body, quiet));
  };

  return (
    <div className="key-results">
      <div className="goal-editor__label-row">
        <span className="goal-editor__label">Progress</span>
        <Tooltip content="Computed from key results">
          <span className="key-results__total">
            {goal.okr_progress_computed ? (goal.progress_pct ?? 0) : 0}% from KRs
          </span>
        </Tooltip>
      </div>
      {rows === null ? (
        <p className="goal-editor__muted">Loading key results…</p>
      ) : rows.length === 0 ? (
        <p className="goal-editor__muted">No key results yet. Add one below to start tracking this objective.</p>
      ) : (
        <ol className="key-results__list">
          {rows.map((kr, index) => (
            <KeyResultRow key={kr.key_result_id} kr={kr} index={index} count={rows.length} onChange={(patch) => change(kr, patch)} onMove={(offset) => move(index, offset)} onDelete={() => remove(kr)} />
          ))}
        </ol>
      )}
      {adding ? (
        <div className="key-results__form">
          <Field label="Key result">
            <TextInput value={title} placeholder="What does success look like? (e.g. Lift signup conversion 2% → 4%)" onChange={(event) => setTitle(event.target.value)} />
          </Field>
          <div className="goal-editor__grid">
            <Field label="Measurement">
              <Select value={type} onValueChange={(value) => setType(value as MeasurementType)} options={MEASUREMENT_TYPES.map((value) => ({ value, label: MEASUREMENT_LABEL[value] }))} />
            </Field>
            {type !== 'boolean' && (
              <>
                <Field label="Target">
                  <TextInput type="number" value={target} onChange={(event) => setTarget(event.target.value)} />
                </Field>
                <Field label="Unit">
                  <TextInput value={unit} placeholder="Unit (optional)" onChange={(event) => setUnit(event.target.value)} />
                </Field>
              </>
            )}
          </div>
          <div className="key-results__actions">
            <Button size="sm" tone="ghost" onClick={() => setAdding(false)}>
              Cancel
            </Button>
            <Button size="sm" tone="primary" disabled={!canAdd} onClick={add}>
              Add KR
            </Button>
          </div>
        </div>
      ) : (
        <Button size="sm" tone="secondary" onClick={() => setAdding(true)}>
          Add key result
        </Button>
      )}
    </div>
  );
}

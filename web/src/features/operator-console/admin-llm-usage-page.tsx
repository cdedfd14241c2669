import { useState, type FormEvent } from 'react';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { EmptyState } from '../../core/ui/empty-state';
import { Field, TextInput } from '../../core/ui/field';
import { BarChart3 } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { adminApi } from './admin-api';
import { AdminSection } from './admin-section';
import { dayBefore, groupUsage, type UsageGrouping } from './usage-grouping';
import { useAdminData } from './use-admin-data';

const GROUPINGS: { value: UsageGrouping; label: string }[] = [
  { value: 'day', label: 'Day' },
  { value: 'workspace', label: 'Workspace' },
  { value: 'provider', label: 'Provider and model' },
  { value: 'feature', label: 'Feature' },
];

const number = (value: number) => value.toLocaleString('en-GB');

/** Model calls and tokens over a date range, grouped by day, workspace, provider or feature. */
export function AdminLlmUsagePage() {
  const today = new Date().toISOString().slice(0, 10);
  const [draft, setDraft] = useState({ from: dayBefore(today, 29), to: today });
  const [range, setRange] = useState(draft);
  const [grouping, setGrouping] = useState<UsageGrouping>('day');
  const usage = useAdminData(() => adminApi.llmUsage(range.from, range.to), `${range.from}|${range.to}`);

  const apply = (event: FormEvent) => {
    event.preventDefault();
    setRange(draft);
  };

  return (
    <div className="admin-page">
      <h1 className="admin-page-title">LLM usage</h1>
      <form className="admin-toolbar" onSubmit={apply} aria-label="Date range">
        <Field label="From">
          <TextInput type="date" value={draft.from} max={draft.to} onChange={(event) => setDraft({ ...draft, from: event.target.value })} />
        </Field>
        <Field label="To">
          <TextInput type="date" value={draft.to} min={draft.from} onChange={(event) => setDraft({ ...draft, to: event.target.value })} />
        </Field>
        <Button type="submit">Show</Button>
        <Field label="Group by">
          <Select value={grouping} options={GROUPINGS} onValueChange={(value) => setGrouping(value as UsageGrouping)} />
        </Field>
      </form>
      <AdminSection state={usage} label="model usage">
        {(rows) => {
          if (rows.length === 0) {
            return (
              <EmptyState icon={BarChart3} title="No model calls in this range">
                Calls to the configured language model (assistant answers, search embeddings) are counted here per day.
              </EmptyState>
            );
          }
          const groups = groupUsage(rows, grouping);
          const most = Math.max(...groups.map((group) => group.calls));
          return (
            <Card as="section" title={`By ${GROUPINGS.find((item) => item.value === grouping)!.label.toLowerCase()}`} labelledBy="admin-usage-table">
              <table className="admin-table">
                <thead>
                  <tr>
                    <th scope="col">{GROUPINGS.find((item) => item.value === grouping)!.label}</th>
                    <th scope="col" className="admin-num">Calls</th>
                    <th scope="col" aria-hidden="true" />
                    <th scope="col" className="admin-num">Tokens in</th>
                    <th scope="col" className="admin-num">Tokens out</th>
                  </tr>
                </thead>
                <tbody>
                  {groups.map((group) => (
                    <tr key={group.key}>
                      <td>{group.label}</td>
                      <td className="admin-num">{number(group.calls)}</td>
                      <td className="admin-bar-cell" aria-hidden="true">
                        <span className="admin-bars__track">
                          <span className="admin-bars__fill" style={{ width: `${Math.round((group.calls / most) * 100)}%` }} />
                        </span>
                      </td>
                      <td className="admin-num">{number(group.input_tokens)}</td>
                      <td className="admin-num">{number(group.output_tokens)}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </Card>
          );
        }}
      </AdminSection>
    </div>
  );
}

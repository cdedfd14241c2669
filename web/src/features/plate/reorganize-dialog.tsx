import { useEffect, useMemo, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { publish } from '../../core/tab-sync/tab-sync';
import { Button, IconButton } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { ChevronDown, ChevronUp } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { Spinner } from '../../core/ui/spinner';
import { addLocalDays, formatDuration, futureDayLabel, shortDate } from './plate-dates';
import type { PlateRecord } from './plate-types';

interface ProposalEntry {
  item: PlateRecord;
  reason: string;
  to_date?: string;
}

interface Proposal {
  today: string;
  keep: ProposalEntry[];
  moves: ProposalEntry[];
  summary: { focus_budget_min: number | null; remaining_meeting_min: number };
  already_organized: boolean;
}

export const REASON_LABELS: Record<string, string> = {
  live_session: 'in progress',
  carried_over: 'carried over',
  goal_aligned: 'goal-aligned',
  structured: 'project/task',
  fits: 'fits today',
  no_time_left: 'no time left today',
  over_item_cap: 'plate is full',
};

const KEEP = 'today';

interface Row {
  item: PlateRecord;
  reason: string;
  suggested: string;
  destination: string;
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** The review of a proposed order for today; nothing changes until it is applied. */
export function ReorganizeDialog({ open, onClose, onApplied }: { open: boolean; onClose: () => void; onApplied?: () => void }) {
  const [proposal, setProposal] = useState<Proposal | null>(null);
  const [rows, setRows] = useState<Row[]>([]);
  const [applying, setApplying] = useState(false);

  useEffect(() => {
    if (!open) return;
    setProposal(null);
    let live = true;
    apiClient
      .post<{ data: Proposal }>('/plate/reorganize', {})
      .then((reply) => {
        if (!live) return;
        setProposal(reply.data);
        setRows([
          ...reply.data.keep.map((entry) => ({ item: entry.item, reason: entry.reason, suggested: KEEP, destination: KEEP })),
          ...reply.data.moves.map((entry) => ({ item: entry.item, reason: entry.reason, suggested: entry.to_date!, destination: entry.to_date! })),
        ]);
      })
      .catch(() => live && onClose());
    return () => {
      live = false;
    };
  }, [open, onClose]);

  const today = proposal?.today ?? '';
  const destinations = useMemo(() => {
    if (!proposal) return [];
    const days = new Set([...proposal.moves.map((entry) => entry.to_date!), addLocalDays(today, 1), addLocalDays(today, 2), addLocalDays(today, 7)]);
    return [...days].sort();
  }, [proposal, today]);

  const staying = rows.filter((row) => row.destination === KEEP);
  const moving = rows.filter((row) => row.destination !== KEEP);
  const plannedToday = staying.reduce((sum, row) => sum + (row.item.weight_min ?? 0), 0);
  const budget = proposal?.summary.focus_budget_min ?? null;

  const setDestination = (id: string, destination: string) =>
    setRows((list) => list.map((row) => (row.item.plate_item_id === id ? { ...row, destination } : row)));
  const shift = (id: string, direction: -1 | 1) =>
    setRows((list) => {
      const stay = list.filter((row) => row.destination === KEEP);
      const index = stay.findIndex((row) => row.item.plate_item_id === id);
      const other = stay[index + direction];
      if (!other) return list;
      const next = [...list];
      const a = next.findIndex((row) => row.item.plate_item_id === id);
      const b = next.findIndex((row) => row.item.plate_item_id === other.item.plate_item_id);
      [next[a], next[b]] = [next[b]!, next[a]!];
      return next;
    });

  async function apply() {
    setApplying(true);
    try {
      const reply = await apiClient.post<{ data: { moved_count: number; skipped_move_ids: string[] } }>('/plate/reorganize/apply', {
        order: staying.map((row) => row.item.plate_item_id),
        moves: moving.map((row) => ({ plate_item_id: row.item.plate_item_id, to_date: row.destination })),
      });
      const { moved_count: moved, skipped_move_ids: skipped } = reply.data;
      toast.success(moved === 0 ? 'Plate reordered by priority.' : `Plate reorganized — ${staying.length} staying today, ${moved} moved to later days.`);
      if (skipped.length > 0) toast.info(`${plural(skipped.length, 'item', 'items')} changed while you were reviewing and stayed put.`);
      publish({ kind: 'plate:changed' });
      onApplied?.();
      onClose();
    } catch {
      // The server client showed the failure; the review stays open.
    } finally {
      setApplying(false);
    }
  }

  const summary = [
    budget !== null ? `${formatDuration(budget)} of focus time left today` : null,
    budget !== null && (proposal?.summary.remaining_meeting_min ?? 0) > 0 ? `${formatDuration(proposal!.summary.remaining_meeting_min)} still in meetings` : null,
    `${formatDuration(plannedToday)} planned for today`,
  ]
    .filter(Boolean)
    .join(' · ');

  const dayOptions = (row: Row) => [
    { value: KEEP, label: row.suggested === KEEP ? 'Keep today (suggested)' : 'Keep today' },
    ...destinations.map((day) => {
      const label = day === addLocalDays(today, 1) ? 'Tomorrow' : shortDate(day);
      return { value: day, label: day === row.suggested ? `${label} (suggested)` : label };
    }),
  ];

  const rowView = (row: Row, index: number, canShift: boolean, count: number) => (
    <li key={row.item.plate_item_id} className="reorganize-row">
      <span className="reorganize-row__title">{row.item.title}</span>
      <span className="reorganize-row__meta">
        {row.item.weight_min ? `${formatDuration(row.item.weight_min)} · ` : ''}
        {REASON_LABELS[row.reason] ?? row.reason}
      </span>
      {canShift && (
        <span className="reorganize-row__shift">
          <IconButton size="sm" label="Move up" icon={ChevronUp} disabled={index === 0} onClick={() => shift(row.item.plate_item_id, -1)} />
          <IconButton size="sm" label="Move down" icon={ChevronDown} disabled={index === count - 1} onClick={() => shift(row.item.plate_item_id, 1)} />
        </span>
      )}
      <span title="Change where this item lands">
        <Select size="sm" label={`Where “${row.item.title}” lands`} value={row.destination} onValueChange={(value) => setDestination(row.item.plate_item_id, value)} options={dayOptions(row)} />
      </span>
    </li>
  );

  const movingByDay = destinations
    .map((day) => ({ day, rows: moving.filter((row) => row.destination === day) }))
    .filter((group) => group.rows.length > 0);

  return (
    <Dialog
      open={open}
      onOpenChange={(next) => !next && onClose()}
      size="lg"
      title="Reorganize my plate"
      description="A suggested order for today — priorities on top, overflow moved to later days. Meetings stay pinned to their times. Nothing changes until you apply."
      dismissible={!applying}
      footer={
        proposal && rows.length > 0 ? (
          <>
            <Button tone="ghost" onClick={onClose} disabled={applying}>
              Cancel
            </Button>
            <Button tone="primary" loading={applying} onClick={() => void apply()}>
              {moving.length === 0 ? 'Apply new order' : `Apply — keep ${staying.length}, move ${moving.length}`}
            </Button>
          </>
        ) : undefined
      }
    >
      {!proposal ? (
        <p className="reorganize-loading">
          <Spinner size="sm" /> Working out a proposal…
        </p>
      ) : rows.length === 0 ? (
        <p>Nothing to reorganize — no active items on today's plate.</p>
      ) : (
        <div className="reorganize">
          <p className={budget !== null && plannedToday > budget ? 'reorganize__summary reorganize__summary--over' : 'reorganize__summary'}>
            {summary}
            {proposal.already_organized ? ' — your plate already fits.' : ''}
          </p>
          <h3 className="reorganize__heading">Staying today · {staying.length}</h3>
          {staying.length === 0 ? (
            <p className="reorganize__empty">Nothing staying — everything moves to a later day.</p>
          ) : (
            <ol className="reorganize__list">{staying.map((row, index) => rowView(row, index, true, staying.length))}</ol>
          )}
          {moving.length > 0 && (
            <>
              <h3 className="reorganize__heading">Moving to later days · {moving.length}</h3>
              {movingByDay.map((group) => (
                <section key={group.day} aria-label={futureDayLabel(group.day, today)}>
                  <h4 className="reorganize__day">{futureDayLabel(group.day, today)}</h4>
                  <ul className="reorganize__list">{group.rows.map((row, index) => rowView(row, index, false, group.rows.length))}</ul>
                </section>
              ))}
            </>
          )}
        </div>
      )}
    </Dialog>
  );
}

import { EmptyState } from '../../core/ui/empty-state';
import { formatHours } from '../../core/dates/duration-format';
import { ContributionSankey } from '../contribution-flow/contribution-sankey';
import type { FlowLens, FlowLink } from '../contribution-flow/flow-layout';
import { formatMinutes, treeOrder } from './report-format';

export interface EstimationReply {
  summary: { count: number; mean_deviation_min: number; total_actual_min: number; total_estimated_min: number; over_count: number; under_count: number };
  items: { plate_item_id: string; title: string; estimated_min: number; actual_min: number; deviation_min: number; session_count: number; pushed_count: number; weight_revisions: number; completed: boolean }[];
}

const signed = (minutes: number) => `${minutes > 0 ? '+' : minutes < 0 ? '−' : ''}${formatMinutes(Math.abs(minutes))}`;
const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

export function EstimationView({ reply }: { reply: EstimationReply | null }) {
  if (!reply || reply.items.length === 0) {
    return (
      <EmptyState title="Nothing estimated yet in this range.">
        <p>Tap the estimate chip on a plate item — or on the running session in the header, which is the same estimate — and Zobrin compares it against every minute you actually spend on that item.</p>
        <p>Items Zobrin guessed a duration for are left out: scoring its own default as your forecast would measure the default, not you.</p>
      </EmptyState>
    );
  }
  const { summary } = reply;
  const spent = summary.total_estimated_min > 0 ? Math.round((summary.total_actual_min / summary.total_estimated_min) * 100) : 0;
  const mean = Math.round(summary.mean_deviation_min);
  return (
    <div className="report-summary">
      <dl className="report-figures">
        <div><dt>Items estimated</dt><dd>{summary.count}</dd></div>
        <div><dt>Avg deviation</dt><dd className={mean > 0 ? 'report-reactive' : undefined}>{signed(mean)}</dd></div>
        <div><dt>Spent vs estimated</dt><dd className={spent > 110 ? 'report-reactive' : undefined}>{spent}%</dd></div>
        <div><dt>Over / under</dt><dd>{summary.over_count} / {summary.under_count}</dd></div>
      </dl>
      <p className="report-split">One row per item, counting every session you spent on it and every day you carried it. How fragmented the work was is shown separately — an item can be estimated perfectly and still have taken six sittings.</p>
      <h2>Estimate vs actual by item</h2>
      <ul className="report-items">
        {reply.items.map((item) => {
          const scale = Math.max(1, item.estimated_min, item.actual_min);
          return (
            <li key={item.plate_item_id}>
              <div className="report-items__head"><strong>{item.title}</strong><span>{signed(item.deviation_min)}</span></div>
              <div className="report-bar"><span className="report-bar__estimate" style={{ width: `${(item.estimated_min / scale) * 100}%` }} /></div>
              <div className="report-bar"><span className="report-bar__actual" style={{ width: `${(item.actual_min / scale) * 100}%` }} /></div>
              <div className="report-muted">est {formatMinutes(item.estimated_min)} · actual {formatMinutes(item.actual_min)}</div>
              <div className="report-muted">
                {plural(item.session_count, 'session', 'sessions')}
                {item.pushed_count > 0 && ` · carried ${plural(item.pushed_count, 'day', 'days')}`}
                {item.weight_revisions > 0 && ` · re-estimated ${plural(item.weight_revisions, 'time', 'times')}`}
                {!item.completed && ' · still open'}
              </div>
            </li>
          );
        })}
      </ul>
    </div>
  );
}

export interface TeamReply {
  members: { actor_id: string; display_name: string; total_minutes: number; intentional_minutes: number; reactive_minutes: number; session_count: number; estimated_session_count: number; estimated_minutes: number; actual_minutes: number; avg_deviation_min: number }[];
  agents: { actor_id: string; name: string; runs: number; cost_usd: number }[];
}

export function TeamView({ reply, onMember }: { reply: TeamReply | null; onMember(actorId: string): void }) {
  if (!reply || reply.members.length === 0) return <EmptyState title="No team activity in this range." />;
  const total = reply.members.reduce((s, m) => s + m.total_minutes, 0);
  const intentional = reply.members.reduce((s, m) => s + m.intentional_minutes, 0);
  const ratio = total > 0 ? Math.round((intentional / total) * 100) : 0;
  const estimated = reply.members.filter((m) => m.estimated_session_count > 0);
  return (
    <div className="report-summary">
      <dl className="report-figures">
        <div><dt>Members active</dt><dd>{reply.members.length}</dd></div>
        <div><dt>Total time</dt><dd>{formatMinutes(total)}</dd></div>
        <div><dt>Intentional</dt><dd className="report-intentional">{formatMinutes(intentional)}</dd></div>
        <div><dt>Team ratio</dt><dd className={ratio >= 60 ? 'report-intentional' : 'report-reactive'}>{ratio}%</dd></div>
      </dl>
      <h2>Members</h2>
      <table className="report-table">
        <thead><tr><th scope="col">Member</th><th scope="col">Total</th><th scope="col">Intentional</th><th scope="col">Reactive</th><th scope="col">Sessions</th></tr></thead>
        <tbody>
          {reply.members.map((m) => (
            <tr key={m.actor_id}>
              <th scope="row"><button type="button" className="report-row-button" onClick={() => onMember(m.actor_id)}>{m.display_name}</button></th>
              <td>{formatMinutes(m.total_minutes)}</td><td>{formatMinutes(m.intentional_minutes)}</td><td>{formatMinutes(m.reactive_minutes)}</td><td>{m.session_count}</td>
            </tr>
          ))}
        </tbody>
      </table>
      {reply.agents.length > 0 && (
        <>
          <h2>Agents</h2>
          <ul className="report-items">
            {reply.agents.map((a) => (
              <li key={a.actor_id}>{a.name} · {plural(a.runs, 'run', 'runs')} · ${a.cost_usd >= 10 ? Math.round(a.cost_usd) : a.cost_usd.toFixed(2)}</li>
            ))}
          </ul>
        </>
      )}
      <h2>Estimation accuracy by member</h2>
      {estimated.length === 0 ? (
        <p className="report-muted">No estimated sessions in this range.</p>
      ) : (
        <ul className="report-items">
          {estimated.map((m) => (
            <li key={m.actor_id}>
              <strong>{m.display_name}</strong> · {m.estimated_session_count} sessions with estimates · est {formatMinutes(m.estimated_minutes)} · actual {formatMinutes(m.actual_minutes)} · {signed(Math.round(m.avg_deviation_min))}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

export interface FlowReply {
  target: 'project' | 'goal';
  links: FlowLink[];
}

export function FlowView({ reply, units, lens }: { reply: FlowReply | null; units: 'time' | 'percent'; lens: FlowLens }) {
  const target = reply?.target ?? 'project';
  const title = target === 'goal' ? 'Who spends time on which goals' : 'Who spends time on which projects';
  if (!reply || reply.links.length === 0) return <EmptyState title={title}>No tracked time in this range.</EmptyState>;
  return (
    <figure className="report-flow">
      <figcaption>{title}</figcaption>
      <ContributionSankey links={reply.links} target={target} units={units} lens={lens} />
    </figure>
  );
}

export interface CapacityReply {
  totals: { headcount: number; available_minutes: number; committed_minutes: number; tracked_minutes: number; absence_minutes: number; committed_pct: number; tracked_pct: number };
  teams: { team_id: string; name: string; parent_team_id: string | null; available_minutes: number; committed_minutes: number; tracked_minutes: number; absence_minutes: number; headcount: number }[];
  people: { actor_id: string; display_name: string; available_minutes: number; committed_minutes: number; tracked_minutes: number; absence_minutes: number }[];
}

function CapacityRow({ name, available, committed, tracked, absence, depth = 0 }: { name: string; available: number; committed: number; tracked: number; absence: number; depth?: number }) {
  const share = (minutes: number) => `${available > 0 ? Math.min(100, (minutes / available) * 100) : 0}%`;
  return (
    <li style={depth > 0 ? { marginInlineStart: `calc(${depth} * var(--space-4))` } : undefined}>
      <strong>{name}</strong>
      <div className="report-muted">{formatHours(committed)} planned · {formatHours(tracked)} tracked · {formatHours(available)} available{absence > 0 && ` · ${formatHours(absence)} off`}</div>
      <div className="report-bar"><span className={committed > available ? 'report-bar__over' : 'report-bar__estimate'} style={{ width: share(committed) }} /></div>
      <div className="report-bar"><span className="report-bar__actual" style={{ width: share(tracked) }} /></div>
    </li>
  );
}

export function CapacityView({ reply, failed, rangeEndsAfterToday }: { reply: CapacityReply | null; failed: boolean; rangeEndsAfterToday: boolean }) {
  if (failed && !reply) {
    return (
      <EmptyState title="Capacity is for people who lead a team.">
        Switch the scope to <strong>Me</strong> to see your own, or ask an admin to make you a lead of your team.
      </EmptyState>
    );
  }
  if (!reply) return null;
  if (reply.totals.headcount === 0) return <EmptyState title="Nobody in scope for this range." />;
  const { totals } = reply;
  const over = reply.teams.filter((t) => t.available_minutes > 0 && t.committed_minutes > t.available_minutes).map((t) => t.name);
  return (
    <div className="report-summary">
      <dl className="report-figures">
        <div><dt>People</dt><dd>{totals.headcount}</dd><dd className="report-muted">{formatHours(totals.available_minutes)} available</dd></div>
        <div><dt>Committed</dt><dd>{totals.committed_pct}%</dd><dd className="report-muted">{formatHours(totals.committed_minutes)} planned</dd></div>
        <div>
          <dt>Tracked</dt><dd>{totals.tracked_pct}%</dd>
          <dd className="report-muted">{rangeEndsAfterToday && totals.tracked_minutes === 0 ? 'the window is ahead of today' : `${formatHours(totals.tracked_minutes)} logged`}</dd>
        </div>
        <div><dt>Time off</dt><dd>{formatHours(totals.absence_minutes)}</dd><dd className="report-muted">already removed above</dd></div>
      </dl>
      <p className="report-muted">
        <span className="report-legend report-bar__estimate" aria-hidden="true" /> planned into the time available ·
        <span className="report-legend report-bar__actual" aria-hidden="true" /> actually tracked. Availability is working hours minus time off.
      </p>
      {over.length > 0 && <p className="report-notice">{over.join(', ')}{over.length === 1 ? ' has' : ' have'} more planned than the time available in this range.</p>}
      {reply.teams.length > 0 && (
        <>
          <h2>By team</h2>
          <p className="report-muted">Each team includes the teams nested under it.</p>
          <ul className="report-items">
            {treeOrder(reply.teams, { key: (t) => t.team_id, parent: (t) => t.parent_team_id, weight: (t) => t.available_minutes }).map(({ row: t, depth }) => (
              <CapacityRow key={t.team_id} depth={depth} name={`${t.name} · ${t.headcount}`} available={t.available_minutes} committed={t.committed_minutes} tracked={t.tracked_minutes} absence={t.absence_minutes} />
            ))}
          </ul>
        </>
      )}
      <h2>By person</h2>
      <ul className="report-items">
        {[...reply.people].sort((a, b) => b.available_minutes - a.available_minutes).map((p) => (
          <CapacityRow key={p.actor_id} name={p.display_name} available={p.available_minutes} committed={p.committed_minutes} tracked={p.tracked_minutes} absence={p.absence_minutes} />
        ))}
      </ul>
    </div>
  );
}

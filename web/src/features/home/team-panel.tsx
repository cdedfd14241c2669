import { useState } from 'react';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Button } from '../../core/ui/button';
import { CalendarDays, ChevronDown, MessageSquare, RotateCcw } from '../../core/ui/icons';
import { CommentsBlock } from '../entity-blocks/comments-block';
import { ReactionsBlock } from '../entity-blocks/reactions-block';
import { TeammateDaySheet } from '../plate/teammate-day-sheet';
import { ago } from './home-format';
import { avatarLetter, detailsShared, teamSummary, type TeamActivityEntry, workNames } from './team-activity';
import type { TeamActivity } from './use-team-activity';

function Avatar({ entry }: { entry: TeamActivityEntry }) {
  return entry.avatar_url ? (
    <img className="team-panel__avatar" src={entry.avatar_url} alt="" />
  ) : (
    <span className="team-panel__avatar" aria-hidden="true">
      {avatarLetter(entry.display_name)}
    </span>
  );
}

function Status({ entry }: { entry: TeamActivityEntry }) {
  if (entry.active_session) {
    return (
      <span className="team-panel__status">
        <span className="team-panel__dot team-panel__dot--working" aria-hidden="true" /> Working now
      </span>
    );
  }
  if (entry.last_session) {
    return (
      <span className="team-panel__status">
        <span className="team-panel__dot team-panel__dot--seen" aria-hidden="true" /> Last seen{' '}
        {entry.last_session.closed_at ? ago(entry.last_session.closed_at) : 'recently'}
      </span>
    );
  }
  return <span className="team-panel__status">No recent activity</span>;
}

/** Teammates who opted in: who is working now, their day, and a comment on their session. */
export function TeamPanel({ activity, initiallyOpen }: { activity: TeamActivity & { entries: TeamActivityEntry[] }; initiallyOpen: boolean }) {
  const { entries, loading, updatedAt, refresh } = activity;
  const [open, setOpen] = useState(initiallyOpen);
  const [commenting, setCommenting] = useState<string | null>(null);
  const [dayOf, setDayOf] = useState<TeamActivityEntry | null>(null);
  const shared = detailsShared(entries);

  return (
    <section className="team-panel" aria-label="Team">
      <button type="button" className="team-panel__head" aria-expanded={open} onClick={() => setOpen((value) => !value)}>
        <strong>Team</strong>
        <span className="team-panel__faces">
          {entries.slice(0, 4).map((entry) => (
            <Avatar key={entry.actor_id} entry={entry} />
          ))}
        </span>
        <span className="team-panel__summary">{teamSummary(entries)}</span>
        <ChevronDown size={16} aria-hidden="true" className={open ? 'team-panel__chevron team-panel__chevron--open' : 'team-panel__chevron'} />
      </button>
      {open && (
        <div className="team-panel__body">
          <div className="team-panel__meta">
            <span>{shared ? 'Teammates who opted in.' : 'Teammates who opted in — project & goal only, no session details.'}</span>
            {updatedAt && <span>Updated {ago(updatedAt.toISOString())}</span>}
            <Button size="sm" tone="ghost" loading={loading} onClick={refresh}>
              <RotateCcw size={14} aria-hidden="true" /> Refresh
            </Button>
          </div>
          <ul className="team-panel__rows">
            {entries.map((entry) => {
              const session = entry.active_session ?? entry.last_session;
              const name = entry.display_name ?? 'Teammate';
              const names = workNames(session);
              return (
                <li key={entry.actor_id} className="team-panel__row">
                  <Avatar entry={entry} />
                  <div className="team-panel__who">
                    <WorkspaceLink to={`/members/${entry.actor_id}`}>{name}</WorkspaceLink>
                    <Status entry={entry} />
                    {shared && session?.session_id && session.intent_text && (
                      <WorkspaceLink className="team-panel__intent" to={`/sessions/${session.session_id}`}>
                        {session.intent_text}
                      </WorkspaceLink>
                    )}
                    {names && <span className="team-panel__names">{names}</span>}
                  </div>
                  <div className="team-panel__actions">
                    <Button size="sm" tone="ghost" title={`See ${name}'s plate and timeline for today`} onClick={() => setDayOf(entry)}>
                      <CalendarDays size={14} aria-hidden="true" /> Day
                    </Button>
                    {shared && session?.session_id && <ReactionsBlock sessionId={session.session_id} compact />}
                    {shared && session?.session_id && (
                      <Button
                        size="sm"
                        tone="ghost"
                        aria-expanded={commenting === session.session_id}
                        onClick={() => setCommenting((current) => (current === session.session_id ? null : session.session_id))}
                      >
                        <MessageSquare size={14} aria-hidden="true" /> Add a comment
                      </Button>
                    )}
                  </div>
                  {shared && session?.session_id && commenting === session.session_id && (
                    <div className="team-panel__comments">
                      <CommentsBlock entityType="session" entityId={session.session_id} />
                    </div>
                  )}
                </li>
              );
            })}
          </ul>
        </div>
      )}
      {dayOf && <TeammateDaySheet teammate={{ actor_id: dayOf.actor_id, display_name: dayOf.display_name ?? 'Teammate' }} onClose={() => setDayOf(null)} />}
    </section>
  );
}

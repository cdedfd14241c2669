import { useEffect, useState } from 'react';
import { useParams } from 'react-router';
import { apiAssetUrl, apiClient } from '../../core/api/api-client';
import { ApiError } from '../../core/api/api-error';
import { useAuth } from '../../core/auth/auth-provider';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Badge, Chip } from '../../core/ui/badge';
import { Button, ButtonLink } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { EmptyState } from '../../core/ui/empty-state';
import { CalendarDays, History, Lock, Users } from '../../core/ui/icons';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { TeammateDaySheet } from '../plate/teammate-day-sheet';
import { TeammateDayView } from '../plate/teammate-day-view';
import type { MemberProfile, ProfileSession } from './member-profile-api';
import { sessionLength, sessionTitle, sessionWhen, workNames } from './profile-format';
import './member-profile.css';

const ROLE_NAMES: Record<string, string> = { owner: 'Owner', admin: 'Admin', member: 'Member', agent: 'Agent' };

type Load = { state: 'loading' } | { state: 'missing' } | { state: 'failed' } | { state: 'ready'; profile: MemberProfile };

function SessionRow({ session }: { session: ProfileSession }) {
  const length = sessionLength(session);
  const names = workNames(session);
  return (
    <li className="member-profile__session">
      <div className="member-profile__session-main">
        {session.masked ? (
          <Chip icon={Lock} title="This session is private — only its time is shared with the team.">
            Busy
          </Chip>
        ) : session.session_id ? (
          <WorkspaceLink to={`/sessions/${encodeURIComponent(session.session_id)}`}>{sessionTitle(session)}</WorkspaceLink>
        ) : (
          <span className="member-profile__muted">{sessionTitle(session)}</span>
        )}
        {names && <span className="member-profile__muted">{names}</span>}
      </div>
      <span className="member-profile__when">
        {sessionWhen(session)}
        {length && <strong> · {length}</strong>}
      </span>
    </li>
  );
}

function ProfileHeader({ profile, onOpenDay }: { profile: MemberProfile; onOpenDay: (() => void) | null }) {
  const avatar = apiAssetUrl(profile.avatar_url);
  return (
    <header className="member-profile__head">
      <span className="member-profile__avatar" aria-hidden="true">
        {avatar ? <img src={avatar} alt="" /> : (profile.display_name.trim()[0] ?? '?').toUpperCase()}
      </span>
      <div className="member-profile__identity">
        <h1 className="member-profile__name">{profile.display_name}</h1>
        <span className="member-profile__badges">
          <Badge tone={profile.role === 'owner' ? 'accent' : 'neutral'}>{ROLE_NAMES[profile.role] ?? profile.role}</Badge>
          {!profile.is_active && <Badge>Deactivated</Badge>}
          {profile.timezone && <span className="member-profile__muted">{profile.timezone}</span>}
        </span>
      </div>
      {onOpenDay && (
        <Button icon={CalendarDays} onClick={onOpenDay} title={`See ${profile.display_name}'s plate and timeline for today`}>
          Day
        </Button>
      )}
    </header>
  );
}

/** A member's profile: who they are, their day as a teammate sees it, and their sessions of the last 30 days. */
export function MemberProfilePage() {
  const { id = '' } = useParams();
  const { actorId } = useAuth();
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const [dayOpen, setDayOpen] = useState(false);

  useEffect(() => {
    let stale = false;
    setLoad({ state: 'loading' });
    apiClient
      .get<{ data: MemberProfile }>(`/team/members/${encodeURIComponent(id)}/profile`, { silent: true })
      .then((reply) => !stale && setLoad({ state: 'ready', profile: reply.data }))
      .catch((error: unknown) => !stale && setLoad({ state: error instanceof ApiError && error.status === 404 ? 'missing' : 'failed' }));
    return () => {
      stale = true;
    };
  }, [id]);

  if (load.state === 'loading') {
    return (
      <div className="member-profile">
        <LoadingRegion label="Loading the member's profile">
          <Skeleton shape="circle" height={14} />
          <Skeleton shape="block" height={10} />
          <Skeleton lines={4} />
        </LoadingRegion>
      </div>
    );
  }
  if (load.state !== 'ready') {
    return (
      <div className="member-profile">
        <EmptyState
          icon={Users}
          title={load.state === 'missing' ? 'No such member in this workspace' : "Couldn't load this profile"}
          action={
            <ButtonLink>
              <WorkspaceLink to="/settings/members">Back to the team</WorkspaceLink>
            </ButtonLink>
          }
        >
          {load.state === 'missing' ? 'The link may be old, or the person belongs to another workspace.' : 'Try again in a moment.'}
        </EmptyState>
      </div>
    );
  }

  const { profile } = load;
  const own = profile.actor_id === actorId;
  return (
    <div className="member-profile">
      <ProfileHeader profile={profile} onOpenDay={own ? null : () => setDayOpen(true)} />
      <Card as="section" title="Today's day" labelledBy="member-profile-today">
        <TeammateDayView name={profile.display_name} items={profile.today.items} capacity={profile.today.capacity} tracked={profile.today.tracked} />
      </Card>
      <Card as="section" title="Recent sessions (last 30 days)" labelledBy="member-profile-sessions">
        {profile.recent_sessions.length === 0 ? (
          <EmptyState icon={History} title="No sessions in the last 30 days" level={3} />
        ) : (
          <ul className="member-profile__sessions">
            {profile.recent_sessions.map((session, index) => (
              <SessionRow key={session.session_id ?? `busy-${session.started_at}-${index}`} session={session} />
            ))}
          </ul>
        )}
      </Card>
      {dayOpen && <TeammateDaySheet teammate={profile} onClose={() => setDayOpen(false)} />}
    </div>
  );
}

import { useCallback, useEffect, useMemo, useState } from 'react';
import { useSearchParams } from 'react-router';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { useWorkspace } from '../../core/auth/workspace-provider';
import { subscribe } from '../../core/tab-sync/tab-sync';
import { Tabs } from '../../core/ui/tabs';
import { DayStrip } from '../day-strip/day-strip';
import { type TrackedEntry, workingHourOf } from '../day-strip/strip-layout';
import { PlatePanel } from '../plate/plate-panel';
import { localDateOf } from '../plate/plate-dates';
import { usePlateStore } from '../plate/use-plate-store';
import { useActiveSession } from '../sessions/active-session-context';
import { CalendarNudge } from './calendar-nudge';
import { FirstGoalBanner } from './first-goal-banner';
import { HOME_TABS, type HomeTab, tabFrom } from './home-tabs';
import { RecentSessions, type RecentSession } from './recent-sessions';
import { StreamTab } from './stream-tab';
import { TeamInviteCard } from './team-invite-card';
import { TeamPanel } from './team-panel';
import { useTeamActivity } from './use-team-activity';
import type { WeeklyInsight } from './weekly-insight';
import { TimelineOptions } from './timeline-options';
import './home-page.css';

interface DashboardStatus {
  intentional_ratio_7d: number | null;
  active_goals: number;
}

/** "Today": the day strip with the intentional ratio, first-run aids, and the plate, sessions, stream and team tabs. */
export function HomePage() {
  const { user } = useAuth();
  const { activeSession, refreshKey, startSession } = useActiveSession();
  const [params, setParams] = useSearchParams();
  const tab = tabFrom(params.get('tab'));
  const plate = usePlateStore();
  const { workspace } = useWorkspace();
  const team = useTeamActivity();
  // The team panel starts open when the page opens on the team tab.
  const [teamOpenedFirst] = useState(tab === 'team');
  const [timeline, setTimeline] = useState<TrackedEntry[]>([]);
  const [status, setStatus] = useState<DashboardStatus | null>(null);
  const [firstSessionDone, setFirstSessionDone] = useState(true);
  const [recent, setRecent] = useState<RecentSession[] | null>(null);
  const [insight, setInsight] = useState<WeeklyInsight | null>(null);
  const [dayKey, setDayKey] = useState(0);

  const fullDay = user?.timeline_view === 'full_day';
  const startHour = fullDay ? 0 : workingHourOf(user?.working_hours_start, 8);
  const endHour = fullDay ? 24 : workingHourOf(user?.working_hours_end, 17);

  useEffect(() => {
    document.title = 'Today · Zobrin';
  }, []);

  const loadDay = useCallback(() => {
    apiClient.get<{ data: TrackedEntry[] }>(`/timeline?date=${localDateOf(new Date())}`).then((reply) => setTimeline(reply.data), () => undefined);
    apiClient.get<{ data: DashboardStatus }>('/dashboard/status').then((reply) => setStatus(reply.data), () => undefined);
    apiClient.get<{ data: WeeklyInsight | null }>('/insights/latest', { silent: true }).then((reply) => setInsight(reply.data?.narrative ? reply.data : null), () => undefined);
    apiClient
      .get<{ data: { completed_steps: string[] } }>('/v1/onboarding/state')
      .then((reply) => setFirstSessionDone(reply.data.completed_steps.includes('first_session')), () => setFirstSessionDone(true));
  }, []);

  useEffect(() => {
    loadDay();
    return subscribe('session:changed', loadDay);
  }, [loadDay, dayKey, user?.timeline_view, user?.working_hours_start, user?.working_hours_end]);

  useEffect(() => {
    apiClient.get<{ data: RecentSession[] }>('/sessions?limit=20&sort=recent').then((reply) => setRecent(reply.data), () => undefined);
  }, [refreshKey]);

  const plannedMin = useMemo(
    () => plate.items.filter((item) => item.status === 'active').reduce((sum, item) => sum + (item.weight_min ?? 0), 0),
    [plate.items],
  );

  const resume = (sessionId: string, intent: string) => {
    startSession({ kind: 'session', session_id: sessionId, intent_text: intent }).then(
      () => toast.success('Resumed — new session started'),
      () => toast.error("Couldn't resume that session"),
    );
  };

  const ratio = status ? (status.intentional_ratio_7d === null ? '—' : `${Math.round(status.intentional_ratio_7d)}%`) : null;

  const setTab = (next: string) =>
    setParams((current) => {
      current.set('tab', next);
      return current;
    });

  const disclosure = workspace?.session_disclosure as { headline?: string } | null | undefined;
  // The server lists teammates without the caller: an empty list means the user is on their own.
  const teamAndPlate = (openTeam: boolean) => (
    <div className="home-page__team-and-plate">
      {team.entries && team.entries.length === 0 && workspace?.intent === 'team' && <TeamInviteCard headline={disclosure?.headline ?? null} />}
      {team.entries && team.entries.length > 0 && <TeamPanel key={String(openTeam)} activity={{ ...team, entries: team.entries }} initiallyOpen={openTeam} />}
      <PlatePanel store={plate} />
    </div>
  );

  const panels: Record<HomeTab, React.ReactNode> = {
    plate: teamAndPlate(false),
    sessions: <RecentSessions sessions={recent} currentId={activeSession?.session_id ?? null} current={activeSession} insight={insight} />,
    stream: <StreamTab />,
    team: teamAndPlate(teamOpenedFirst),
  };

  return (
    <div className="home-page">
      <h1 className="visually-hidden">Today</h1>
      <CalendarNudge />
      <DayStrip
        tracked={timeline}
        items={plate.items}
        capacity={{ planned_min: plannedMin, available_min: plate.dayCapacity?.available_min }}
        startHour={startHour}
        endHour={endHour}
        firstRunHint={!firstSessionDone}
        onResume={resume}
        onStart={(item) => void startSession({ kind: 'plate_item', item }).catch(() => undefined)}
        leading={
          <>
            <strong className="home-page__today">Today</strong>
            {ratio !== null && (
              <span className="home-page__ratio" title="Intentional time over the last 7 days — share of tracked time on closed sessions that had a goal attached. Reactive sessions (no goal) count against this ratio.">
                {ratio}
              </span>
            )}
          </>
        }
        trailing={<TimelineOptions fullDay={fullDay} hasSession={activeSession !== null} onChanged={() => setDayKey((key) => key + 1)} />}
      />
      <FirstGoalBanner activeGoals={status?.active_goals ?? 0} blocked={activeSession !== null || (recent?.length ?? 1) > 0} />
      <Tabs label="Home sections" value={tab} onValueChange={setTab} items={HOME_TABS.map((entry) => ({ value: entry.value, label: entry.label, content: panels[entry.value] }))} />
    </div>
  );
}

// The panel's Insights tab: the latest weekly insight, or a way to generate one.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { apiClient } from '../../core/api/api-client';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Button } from '../../core/ui/button';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';

interface Insight {
  period_start: string;
  period_end: string;
  created_at?: string;
  narrative?: string;
  session_count?: number;
  total_hours?: number;
  stats_snapshot?: { total_sessions?: number; total_time?: number; avg_session_duration?: number };
}

const shortDay = (iso: string) => new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric' }).format(new Date(iso));
const minutesText = (minutes: number) => (minutes >= 60 ? `${Math.floor(minutes / 60)}h ${Math.round(minutes % 60)}m` : `${Math.round(minutes)}m`);

export function InsightsTab() {
  const { t } = useTranslation();
  const [insight, setInsight] = useState<Insight | null | undefined>(undefined);
  const [generating, setGenerating] = useState(false);

  const load = () =>
    apiClient.get<{ data: Insight | null }>('/insights/latest', { silent: true }).then(
      (reply) => setInsight(reply.data ?? null),
      () => setInsight(null),
    );
  useEffect(() => void load(), []);

  const generate = async () => {
    setGenerating(true);
    try {
      await apiClient.post('/insights/generate', {});
      await load();
    } catch {
      // The failure was shown.
    } finally {
      setGenerating(false);
    }
  };

  if (insight === undefined) {
    return (
      <LoadingRegion label="Loading insight">
        <Skeleton lines={3} />
      </LoadingRegion>
    );
  }
  if (insight === null) {
    return (
      <div className="status-panel__insight">
        <p>{t('statusBar.noInsightYet')}</p>
        <Button size="sm" tone="primary" loading={generating} onClick={() => void generate()}>
          {generating ? t('statusBar.generating') : t('statusBar.generateNow')}
        </Button>
      </div>
    );
  }
  const sessions = insight.stats_snapshot?.total_sessions ?? insight.session_count ?? 0;
  const time = insight.stats_snapshot?.total_time ?? (insight.total_hours ?? 0) * 60;
  const average = insight.stats_snapshot?.avg_session_duration ?? (sessions > 0 ? time / sessions : 0);
  return (
    <div className="status-panel__insight">
      <p className="status-panel__caption">{t('statusBar.statsFor', { range: `${shortDay(insight.period_start)} – ${shortDay(insight.period_end)}` })}</p>
      <dl className="status-panel__stats">
        <div><dt>{t('statusBar.statSessions')}</dt><dd>{sessions}</dd></div>
        <div><dt>{t('statusBar.statTimeTracked')}</dt><dd>{minutesText(time)}</dd></div>
        <div><dt>{t('statusBar.statAvgSession')}</dt><dd>{minutesText(average)}</dd></div>
      </dl>
      <p className="status-panel__caption">
        {t('statusBar.weeklyInsight')} {insight.created_at && shortDay(insight.created_at)} · <WorkspaceLink to="/insights">{t('statusBar.viewAll')}</WorkspaceLink>
      </p>
      {insight.narrative && <p>{insight.narrative}</p>}
    </div>
  );
}

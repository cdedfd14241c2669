import { useEffect, useRef, useState } from 'react';
import { apiClient, ApiError } from '../../core/api/api-client';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { EmptyState } from '../../core/ui/empty-state';
import { Sparkles } from '../../core/ui/icons';
import { ageOf, periodText, recommendationsOf, shownNarrative, type Insight } from './insight-format';
import './insights-page.css';

const ERROR_MS = 4000;

function InsightCard({ insight, open, onToggle }: { insight: Insight; open: boolean; onToggle(): void }) {
  const narrative = shownNarrative(insight.narrative ?? '', open);
  const recommendations = recommendationsOf(insight);
  return (
    <Card as="article">
      <p className="insight-card__kind">{`${insight.period_type} summary`.toUpperCase()}</p>
      <p className="insight-card__when">{periodText(insight)} · {ageOf(insight.generated_at, Date.now())}</p>
      <p className="insight-card__narrative">{narrative.text}</p>
      {narrative.cut && <Button size="sm" tone="ghost" onClick={onToggle} aria-expanded={open}>{open ? 'Show less' : 'Read more'}</Button>}
      {recommendations.length > 0 && (
        <>
          <h3>Recommendations</h3>
          <ul>{recommendations.map((text, i) => <li key={i}>{text}</li>)}</ul>
        </>
      )}
      {insight.stale && <p className="insight-card__stale">This insight may be outdated — sessions were edited after generation.</p>}
    </Card>
  );
}

/** Insights: the recent summaries of the user's work, and a button to ask for a new one. */
export function InsightsPage() {
  const [insights, setInsights] = useState<Insight[] | null>(null);
  const [loading, setLoading] = useState(true);
  const [generating, setGenerating] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [openId, setOpenId] = useState<string | null>(null);
  const errorTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  useEffect(() => {
    apiClient
      .get<{ data: Insight[] }>('/insights?limit=20', { silent: true })
      .then((reply) => setInsights(reply.data), () => setInsights([]))
      .finally(() => setLoading(false));
    return () => clearTimeout(errorTimer.current);
  }, []);

  const generate = async () => {
    setGenerating(true);
    setError(null);
    try {
      const reply = await apiClient.post<{ data: Insight }>('/insights/generate', {}, { silent: true });
      setInsights((list) => [reply.data, ...(list ?? []).filter((i) => i.insight_id !== reply.data.insight_id)]);
    } catch (failure) {
      setError(failure instanceof ApiError && failure.message ? failure.message : 'Failed to generate insight');
      clearTimeout(errorTimer.current);
      errorTimer.current = setTimeout(() => setError(null), ERROR_MS);
    } finally {
      setGenerating(false);
    }
  };

  return (
    <div className="insights-page">
      <header className="insights-page__header">
        <div>
          <h1>Insights</h1>
          <p>What Zobrin noticed in your work.</p>
        </div>
        <div className="insights-page__generate">
          {error && <span role="alert" className="insights-page__error">{error}</span>}
          <Button icon={Sparkles} loading={generating} disabled={generating} onClick={() => void generate()}>Generate</Button>
        </div>
      </header>
      {loading ? (
        <p role="status">Loading...</p>
      ) : !insights || insights.length === 0 ? (
        <EmptyState title="No insights yet.">Complete a week of sessions and your first weekly summary will appear here.</EmptyState>
      ) : (
        <div className="insights-page__list">
          {insights.map((insight) => (
            <InsightCard key={insight.insight_id} insight={insight} open={openId === insight.insight_id} onToggle={() => setOpenId(openId === insight.insight_id ? null : insight.insight_id)} />
          ))}
        </div>
      )}
    </div>
  );
}

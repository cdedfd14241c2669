import { useState } from 'react';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Button } from '../../core/ui/button';
import { ago, insightHasMore, insightText } from './home-format';

export interface WeeklyInsight {
  narrative: string;
  recommendations?: string[] | null;
  generated_at?: string | null;
}

/** "Weekly Insight" on the sessions tab: the narrative in brief, with the recommendations behind "Show more". */
export function WeeklyInsightCard({ insight }: { insight: WeeklyInsight }) {
  const [expanded, setExpanded] = useState(false);
  const recommendations = insight.recommendations ?? [];
  return (
    <section className="weekly-insight" aria-labelledby="weekly-insight-title">
      <header className="weekly-insight__head">
        <h3 id="weekly-insight-title">Weekly Insight</h3>
        {insight.generated_at && <span className="weekly-insight__age">{ago(insight.generated_at)}</span>}
        <WorkspaceLink to="/insights" title="Open Insights" className="weekly-insight__all">
          View all
        </WorkspaceLink>
      </header>
      <p className="weekly-insight__text">{insightText(insight.narrative, expanded)}</p>
      {expanded && recommendations.length > 0 && (
        <>
          <h4 className="weekly-insight__subhead">Recommendations</h4>
          <ul>
            {recommendations.map((text) => (
              <li key={text}>{text}</li>
            ))}
          </ul>
        </>
      )}
      {insightHasMore(insight.narrative, recommendations) && (
        <Button size="sm" tone="ghost" aria-expanded={expanded} onClick={() => setExpanded((value) => !value)}>
          {expanded ? 'Show less' : 'Show more'}
        </Button>
      )}
    </section>
  );
}

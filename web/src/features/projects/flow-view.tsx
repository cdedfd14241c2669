// The projects page's flow view: who spends time on which projects over a range, as a flow diagram, with the
// range, units and lens kept in the page address beside the shared project and member filters.
import { useSearchParams } from 'react-router';
import { useAuth } from '../../core/auth/auth-provider';
import { dateInZone, userZone } from '../../core/dates/local-dates';
import { EmptyState } from '../../core/ui/empty-state';
import { Select } from '../../core/ui/select';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { ToggleGroup } from '../../core/ui/toggle-group';
import { ContributionSankey } from '../contribution-flow/contribution-sankey';
import type { FlowReply } from '../reports/other-tabs';
import { PRESET_LABELS } from '../reports/report-filters';
import { useReport } from '../reports/use-report';
import { FLOW_PRESETS, flowPreset, flowRequest } from './flow-request';
import type { BoardFilter } from './project-view-filters';

export function FlowView({ filter }: { filter: BoardFilter }) {
  const [params, setParams] = useSearchParams();
  const { user, actorId } = useAuth();
  const isAdmin = user?.role === 'owner' || user?.role === 'admin';
  const today = dateInZone(Date.now(), userZone(user?.timezone));
  const range = flowPreset(params.get('range'));
  const units = params.get('units') === 'percent' ? 'percent' : 'time';
  const lens = params.get('lens') === 'workmode' ? 'workmode' : 'entity';
  const { path, note } = flowRequest({ range, project: filter.project, assignee: filter.assignee, actorId, isAdmin, today });
  const answer = useReport<FlowReply>(path);

  const set = (key: string, value: string, fallback: string) => {
    const next = new URLSearchParams(params);
    if (value === fallback) next.delete(key);
    else next.set(key, value);
    setParams(next, { replace: true });
  };
  const links = answer.failed ? [] : answer.data?.links ?? [];

  return (
    <div className="flow-view">
      <div className="tasks-filters">
        <Select
          label="Range"
          size="sm"
          value={range}
          onValueChange={(value) => set('range', value, 'last_30d')}
          options={FLOW_PRESETS.map((preset) => ({ value: preset, label: PRESET_LABELS[preset] }))}
        />
        <ToggleGroup
          label="Units"
          size="sm"
          value={units}
          onValueChange={(value) => value && set('units', value, 'time')}
          options={[
            { value: 'time', label: 'Time', hint: 'Show raw time' },
            { value: 'percent', label: '%', hint: 'Show share of total time' },
          ]}
        />
        <ToggleGroup
          label="Lens"
          size="sm"
          value={lens}
          onValueChange={(value) => value && set('lens', value, 'entity')}
          options={[
            { value: 'entity', label: 'By project', hint: 'Color flows by project' },
            { value: 'workmode', label: 'Intentional / Reactive', hint: 'Split each flow into intentional vs reactive time' },
          ]}
        />
      </div>
      {note && <p className="flow-view__note" role="note">{note}</p>}
      {answer.loading && answer.data === null ? (
        <LoadingRegion label="Loading the flow">
          <Skeleton lines={5} />
        </LoadingRegion>
      ) : links.length === 0 ? (
        <EmptyState title="No closed sessions match these filters in this range." />
      ) : (
        <figure className="flow-view__chart">
          <figcaption>Who spends time on which projects</figcaption>
          <ContributionSankey links={links} target="project" units={units} lens={lens} />
        </figure>
      )}
    </div>
  );
}

// The contribution chart: who spends time on which projects or goals, drawn as a flow diagram in SVG. A list of
// the same figures sits beside it for screen readers, and each band names its figures on hover.
import { useId, useMemo } from 'react';
import { formatMinutes } from '../../core/dates/duration-format';
import { layoutFlow, type FlowLens, type FlowLink, type FlowTone } from './flow-layout';
import './contribution-sankey.css';

const WIDTH = 720;
const LABEL_ROOM = 170;
const ROW_HEIGHT = 34;

export interface ContributionSankeyProps {
  links: readonly FlowLink[];
  target: 'project' | 'goal';
  units: 'time' | 'percent';
  lens: FlowLens;
}

const toneClass = (tone: FlowTone) => (typeof tone === 'number' ? `flow-band--tone${tone}` : `flow-band--${tone}`);

export function ContributionSankey({ links, target, units, lens }: ContributionSankeyProps) {
  const listId = useId();
  const noTarget = target === 'goal' ? 'No goal' : 'No project';
  const rows = Math.max(new Set(links.map((link) => link.source_id)).size, new Set(links.map((link) => link.target_id)).size);
  const height = Math.max(120, rows * ROW_HEIGHT);
  const plan = useMemo(
    () => layoutFlow(links, lens, noTarget, { width: WIDTH - 2 * LABEL_ROOM, height }),
    [links, lens, noTarget, height],
  );
  const amount = (minutes: number) =>
    units === 'percent' ? `${plan.total > 0 ? Math.round((minutes / plan.total) * 100) : 0}%` : formatMinutes(minutes);
  const mode = (tone: FlowTone) => (tone === 'intentional' ? ' intentional' : tone === 'reactive' ? ' reactive' : '');

  return (
    <div className="contribution-sankey">
      <svg viewBox={`0 0 ${WIDTH} ${height}`} role="img" aria-describedby={listId} aria-label={target === 'goal' ? 'Time from people to goals' : 'Time from people to projects'}>
        <g transform={`translate(${LABEL_ROOM},0)`}>
          {plan.bands.map((band) => (
            <path key={band.key} d={band.path} strokeWidth={band.width} className={`flow-band ${toneClass(band.tone)}`}>
              <title>{`${band.from} → ${band.to}: ${amount(band.minutes)}${mode(band.tone)}`}</title>
            </path>
          ))}
          {plan.nodes.map((node) => (
            <g key={node.id}>
              <rect
                x={node.x0}
                y={node.y0}
                width={node.x1 - node.x0}
                height={Math.max(2, node.y1 - node.y0)}
                className={node.side === 'person' ? 'flow-node flow-node--person' : `flow-node ${toneClass(node.order % 6)}`}
              />
              <text
                x={node.side === 'person' ? node.x0 - 8 : node.x1 + 8}
                y={(node.y0 + node.y1) / 2}
                dy="0.35em"
                textAnchor={node.side === 'person' ? 'end' : 'start'}
                className="flow-label"
              >
                {clip(node.label)} <tspan className="flow-label__amount">{amount(node.minutes)}</tspan>
              </text>
            </g>
          ))}
        </g>
      </svg>
      <ul id={listId} className="visually-hidden">
        {plan.bands.map((band) => (
          <li key={band.key}>{`${band.from} → ${band.to}: ${amount(band.minutes)}${mode(band.tone)}`}</li>
        ))}
      </ul>
      {lens === 'workmode' && (
        <p className="contribution-sankey__legend">
          <span className="contribution-sankey__key contribution-sankey__key--intentional" aria-hidden="true" /> Intentional
          <span className="contribution-sankey__key contribution-sankey__key--reactive" aria-hidden="true" /> Reactive
        </p>
      )}
    </div>
  );
}

/** Long names are cut to fit the label room; the full name stays in the list and the band titles. */
function clip(label: string): string {
  return label.length > 22 ? `${label.slice(0, 21)}…` : label;
}

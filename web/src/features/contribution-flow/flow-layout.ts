// Lays out who-spends-time-where as a flow diagram: people on the left, projects or goals on the right, one band
// per person and target (two, intentional then reactive, with the work-mode lens), thick as its minutes.
import { sankey, sankeyLinkHorizontal, type SankeyLink, type SankeyNode } from 'd3-sankey';

export interface FlowLink {
  source_id: string;
  source_label: string;
  target_id: string | null;
  target_label: string | null;
  minutes: number;
  intentional_minutes: number;
  reactive_minutes: number;
}

export type FlowLens = 'entity' | 'workmode';
export type FlowTone = 'intentional' | 'reactive' | number;

interface NodeExtra {
  id: string;
  label: string;
  side: 'person' | 'target';
  /** For targets: its place among the targets, which picks its colour. */
  order: number;
}
interface LinkExtra {
  tone: FlowTone;
  key: string;
}

export interface PlacedNode {
  id: string;
  label: string;
  side: 'person' | 'target';
  x0: number;
  x1: number;
  y0: number;
  y1: number;
  minutes: number;
  order: number;
}
export interface PlacedBand {
  key: string;
  path: string;
  width: number;
  tone: FlowTone;
  minutes: number;
  from: string;
  to: string;
}
export interface FlowPlan {
  nodes: PlacedNode[];
  bands: PlacedBand[];
  total: number;
}

/** How many colours the target palette has; targets past it reuse them in turn. */
export const TARGET_TONES = 6;

/** The row key of the target "no project" / "no goal": sessions without one still count. */
const NONE = '∅';

export function layoutFlow(links: readonly FlowLink[], lens: FlowLens, noTargetLabel: string, size: { width: number; height: number }): FlowPlan {
  const counted = links.filter((link) => link.minutes > 0);
  const people = new Map<string, string>();
  const targets = new Map<string, { label: string; minutes: number }>();
  for (const link of counted) {
    people.set(link.source_id, link.source_label);
    const key = link.target_id ?? NONE;
    const target = targets.get(key) ?? { label: link.target_label ?? noTargetLabel, minutes: 0 };
    target.minutes += link.minutes;
    targets.set(key, target);
  }
  // Biggest targets first, so colours and positions stay put while small ones come and go.
  const targetOrder = [...targets.entries()].sort((a, b) => b[1].minutes - a[1].minutes || a[1].label.localeCompare(b[1].label));
  const nodes: NodeExtra[] = [
    ...[...people.entries()].map(([id, label]) => ({ id: `p:${id}`, label, side: 'person' as const, order: 0 })),
    ...targetOrder.map(([id, target], order) => ({ id: `t:${id}`, label: target.label, side: 'target' as const, order })),
  ];
  const index = new Map(nodes.map((node, i) => [node.id, i]));
  const bands: (LinkExtra & { source: number; target: number; value: number })[] = [];
  for (const link of counted) {
    const source = index.get(`p:${link.source_id}`)!;
    const target = index.get(`t:${link.target_id ?? NONE}`)!;
    const key = `${link.source_id}>${link.target_id ?? NONE}`;
    if (lens === 'workmode') {
      if (link.intentional_minutes > 0) bands.push({ source, target, value: link.intentional_minutes, tone: 'intentional', key: `${key}:i` });
      if (link.reactive_minutes > 0) bands.push({ source, target, value: link.reactive_minutes, tone: 'reactive', key: `${key}:r` });
    } else {
      bands.push({ source, target, value: link.minutes, tone: nodes[target]!.order % TARGET_TONES, key });
    }
  }
  if (bands.length === 0) return { nodes: [], bands: [], total: 0 };

  const layout = sankey<NodeExtra, LinkExtra>()
    .nodeId((node) => index.get(node.id)!)
    .nodeWidth(12)
    .nodePadding(14)
    .nodeSort(null)
    .extent([[1, 8], [size.width - 1, size.height - 8]]);
  const graph = layout({ nodes: nodes.map((node) => ({ ...node })), links: bands.map((band) => ({ ...band })) });
  const path = sankeyLinkHorizontal<NodeExtra, LinkExtra>();
  const placed = (node: SankeyNode<NodeExtra, LinkExtra>): PlacedNode => ({
    id: node.id, label: node.label, side: node.side, order: node.order,
    x0: node.x0 ?? 0, x1: node.x1 ?? 0, y0: node.y0 ?? 0, y1: node.y1 ?? 0, minutes: node.value ?? 0,
  });
  const band = (link: SankeyLink<NodeExtra, LinkExtra>): PlacedBand => ({
    key: link.key,
    path: path(link) ?? '',
    width: Math.max(1, link.width ?? 1),
    tone: link.tone,
    minutes: link.value,
    from: (link.source as SankeyNode<NodeExtra, LinkExtra>).label,
    to: (link.target as SankeyNode<NodeExtra, LinkExtra>).label,
  });
  return {
    nodes: graph.nodes.map(placed),
    bands: graph.links.map(band),
    total: counted.reduce((sum, link) => sum + link.minutes, 0),
  };
}

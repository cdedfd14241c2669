// What the intelligence page derives from the server's records: texts, colours, groups and the graph layout.

export interface Inference {
  inference_id: string;
  inference_type: string;
  entity_type: string;
  entity_id: string;
  entity_label?: string | null;
  entity_started_at?: string | null;
  predicted_value?: unknown;
  confidence: number;
}

export interface ConceptEntity {
  entity_id: string;
  entity_type: string;
  name: string;
  occurrence_count: number;
}

export interface GraphNode {
  session_id: string;
  intent_text: string;
  thread_id?: number | null;
  project_id?: string | null;
  started_at: string;
}

export interface GraphEdge {
  source: string;
  target: string;
  relationship_type: string;
  confidence: number;
}

export interface WorkThread {
  thread_id: number;
  label: string;
  session_count: number;
  total_duration_min?: number | null;
  top_entities?: string[];
  date_range?: { earliest: string; latest: string } | null;
  session_ids?: string[];
}

export interface SessionGraph {
  nodes?: GraphNode[];
  edges?: GraphEdge[];
  work_threads?: WorkThread[];
}

export const ENCRYPTED = '[encrypted]';

/** The text of a predicted value, as the inference card quotes it. */
export function valueText(value: unknown): string {
  if (value === null || value === undefined) return '';
  if (typeof value !== 'object') return String(value);
  if (Array.isArray(value)) return value.map((item) => (typeof item === 'object' && item !== null ? JSON.stringify(item) : String(item))).join(', ');
  const record = value as Record<string, unknown>;
  if (record.project_name) return String(record.project_name);
  if (record.goal_title) return String(record.goal_title);
  if (record.thread_label) return String(record.thread_label);
  if (record.estimated_minutes !== undefined && record.estimated_minutes !== null) return `${String(record.estimated_minutes)} min`;
  const firstText = Object.values(record).find((member) => typeof member === 'string' && member !== '');
  return typeof firstText === 'string' ? firstText : JSON.stringify(value);
}

export function confidenceColour(confidence: number): string {
  if (confidence >= 0.85) return '#6C8664';
  if (confidence >= 0.5) return '#C9A34A';
  return '#C96E4B';
}

const RELATIONSHIP_COLOURS: Record<string, string> = { switch: '#C96E4B', temporal: '#243B53', semantic: '#6C8664', entity: '#C9A34A', manual: '#666' };
export const RELATIONSHIP_TYPES = Object.keys(RELATIONSHIP_COLOURS);

/** A relationship's colour: another type is "#999" on the diagram and "#666" in the lists. */
export function relationshipColour(type: string, place: 'diagram' | 'list'): string {
  return RELATIONSHIP_COLOURS[type] ?? (place === 'diagram' ? '#999' : '#666');
}

const THREAD_PALETTE = ['#D9E3EC', '#DCE5D8', '#E8C9BE', '#FFF3E0', '#E8EAF6', '#E0F2F1', '#F3E5F5'];
export function threadColour(threadId: number | null | undefined): string {
  if (threadId === null || threadId === undefined) return '#F3F1EC';
  return THREAD_PALETTE[((threadId % 7) + 7) % 7]!;
}

/** Session id → intent, for the nodes whose intent is shown. */
export function intentMap(nodes: GraphNode[]): Map<string, string> {
  return new Map(nodes.filter((node) => node.intent_text && node.intent_text !== ENCRYPTED).map((node) => [node.session_id, node.intent_text]));
}

/** Items grouped by a key in the order each key first occurs. */
function groupInOrder<T>(items: T[], keyOf: (item: T) => string): Array<{ key: string; items: T[] }> {
  const groups = new Map<string, T[]>();
  for (const item of items) groups.set(keyOf(item), [...(groups.get(keyOf(item)) ?? []), item]);
  return [...groups.entries()].map(([key, grouped]) => ({ key, items: grouped }));
}

/** Entities by type, each group filtered by the text (ignoring case); empty groups are dropped. */
export function entityGroups(entities: ConceptEntity[], filter: string) {
  const needle = filter.toLowerCase();
  return groupInOrder(entities, (entity) => entity.entity_type)
    .map((group) => ({ ...group, items: group.items.filter((entity) => entity.name.toLowerCase().includes(needle)) }))
    .filter((group) => group.items.length > 0);
}

export const edgeGroups = (edges: GraphEdge[]) => groupInOrder(edges, (edge) => edge.relationship_type);

/** "project_name" → "project names". */
export const entityHeading = (type: string) => `${type.replace('_', ' ')}s`;

/** "--" when absent; "{m}m" under an hour; else "{h}h {m}m", or "{h}h" on the hour. */
export function durationText(minutes: number | null | undefined): string {
  if (minutes === null || minutes === undefined) return '--';
  const whole = Math.round(minutes);
  if (whole < 60) return `${whole}m`;
  const hours = Math.floor(whole / 60);
  const rest = whole % 60;
  return rest === 0 ? `${hours}h` : `${hours}h ${rest}m`;
}

/** A node's label: private sessions by id, long intents cut at 26 characters. */
export function nodeLabel(node: GraphNode): string {
  if (node.intent_text === ENCRYPTED) return `Session ${node.session_id.slice(0, 8)}`;
  return node.intent_text.length > 28 ? `${node.intent_text.slice(0, 26)}…` : node.intent_text;
}

export const COLUMN_WIDTH = 200;
export const ROW_HEIGHT = 70;
export const GROUP_GAP = 60;
const PER_COLUMN = 4;

/**
 * Node positions: groups by thread in order of first occurrence (no thread is one group), each sorted by start
 * and filling columns of four; the next group starts after the last column plus a gap.
 */
export function layoutNodes(nodes: GraphNode[]): Map<string, { x: number; y: number }> {
  const positions = new Map<string, { x: number; y: number }>();
  let offset = 0;
  for (const group of groupInOrder(nodes, (node) => String(node.thread_id ?? 'none'))) {
    const sorted = [...group.items].sort((a, b) => Date.parse(a.started_at) - Date.parse(b.started_at));
    sorted.forEach((node, index) => positions.set(node.session_id, { x: offset + Math.floor(index / PER_COLUMN) * COLUMN_WIDTH, y: (index % PER_COLUMN) * ROW_HEIGHT }));
    offset += Math.ceil(sorted.length / PER_COLUMN) * COLUMN_WIDTH + GROUP_GAP;
  }
  return positions;
}

/** Local short month, day, hour and two-digit minute. */
export const shortDateTime = (iso: string) => new Date(iso).toLocaleString(undefined, { month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit' });
export const shortDate = (iso: string) => new Date(iso).toLocaleDateString(undefined, { month: 'short', day: 'numeric' });

import { emptiedExcept } from '../../infra/masking.js';
import type { PlateItemRow } from './plate-repository.js';

/** What a teammate may see of a private plate item: its place in the day and its time. */
const MASKED_ITEM_KEEPS = [
  'plate_item_id', 'plate_date', 'status', 'position', 'weight_min', 'original_weight_min', 'weight_source', 'worked_min',
  'has_live_session', 'visibility', 'completed_at', 'masked', 'created_at', 'updated_at',
];

/** The item as the client reads it; its members are listed one by one, which keeps building a long plate cheap. */
export function plateItemRecord(item: PlateItemRow, masked = false) {
  const record = {
    plate_item_id: item.plate_item_id,
    plate_date: item.plate_date,
    title: item.title,
    status: item.status,
    position: item.position,
    entity_type: item.entity_type,
    entity_id: item.entity_id,
    source: item.source,
    weight_min: item.weight_min,
    original_weight_min: item.original_weight_min,
    weight_source: item.weight_source,
    worked_min: item.worked_min,
    pushed_count: item.pushed_count,
    linked_task_id: item.linked_task_id,
    linked_task_title: item.linked_task_title,
    linked_session_id: item.linked_session_id,
    has_live_session: item.has_live_session === 1,
    parent_plate_item_id: item.parent_plate_item_id,
    parked_by_session_id: item.parked_by_session_id,
    parked_resumes_at: item.parked_resumes_at,
    auto_resume: item.auto_resume === 1,
    event_starts_at: item.event_starts_at,
    event_ends_at: item.event_ends_at,
    goal_id: item.goal_id,
    goal_title: item.goal_title,
    project_id: item.project_id,
    project_name: item.project_name,
    visibility: item.visibility,
    description: item.description,
    attachment_count: 0,
    completed_at: item.completed_at,
    brought_forward_to: item.brought_forward_to,
    masked,
    created_at: item.created_at,
    updated_at: item.updated_at,
  };
  // A teammate sees only that a private item takes time.
  return masked ? ({ ...emptiedExcept(record, MASKED_ITEM_KEEPS), title: 'Busy' } as typeof record) : record;
}

export type PlateItemRecord = ReturnType<typeof plateItemRecord>;

/** How SQLite reads one member of the record from a row of plate_items "p" joined as in the repository. */
type FieldSql = { sql: string; kind?: 'flag' | 'count' };

const flag = (condition: string): FieldSql => ({ sql: condition, kind: 'flag' });

/** The record's members in the order plateItemRecord lists them. */
const RECORD_FIELDS: Record<keyof PlateItemRecord, FieldSql> = {
  plate_item_id: { sql: 'p.plate_item_id' },
  plate_date: { sql: 'p.plate_date' },
  title: { sql: 'p.title' },
  status: { sql: 'p.status' },
  position: { sql: 'p.position' },
  entity_type: { sql: 'p.entity_type' },
  entity_id: { sql: 'p.entity_id' },
  source: { sql: 'p.source' },
  weight_min: { sql: 'p.weight_min' },
  original_weight_min: { sql: 'p.original_weight_min' },
  weight_source: { sql: 'p.weight_source' },
  worked_min: { sql: 'COALESCE((SELECT SUM(s.actual_duration_min) FROM sessions s WHERE s.plate_item_id = p.plate_item_id), 0)' },
  pushed_count: { sql: 'p.pushed_count', kind: 'count' },
  linked_task_id: { sql: 'p.linked_task_id' },
  linked_task_title: { sql: 't.title' },
  linked_session_id: { sql: 'p.linked_session_id' },
  has_live_session: flag("EXISTS (SELECT 1 FROM sessions s WHERE s.plate_item_id = p.plate_item_id AND s.state IN ('active', 'paused'))"),
  parent_plate_item_id: { sql: 'p.parent_plate_item_id' },
  parked_by_session_id: { sql: 'p.parked_by_session_id' },
  parked_resumes_at: { sql: 'p.parked_resumes_at' },
  auto_resume: flag('p.auto_resume = 1'),
  event_starts_at: { sql: 'p.event_starts_at' },
  event_ends_at: { sql: 'p.event_ends_at' },
  goal_id: { sql: 'p.goal_id' },
  goal_title: { sql: 'g.title' },
  project_id: { sql: 'p.project_id' },
  project_name: { sql: 'pr.name' },
  visibility: { sql: 'p.visibility' },
  description: { sql: 'p.description' },
  attachment_count: { sql: '0', kind: 'count' },
  completed_at: { sql: 'p.completed_at' },
  brought_forward_to: { sql: 'p.brought_forward_to' },
  masked: flag('0'),
  created_at: { sql: 'p.created_at' },
  updated_at: { sql: 'p.updated_at' },
};

const flagJson = (condition: string) => `CASE WHEN ${condition} THEN json('true') ELSE json('false') END`;

function recordJson(masked: boolean): string {
  const members = Object.entries(RECORD_FIELDS).map(([name, field]) => {
    let value = field.kind === 'flag' ? flagJson(field.sql) : field.sql;
    // Masked, the members not kept are emptied as emptiedExcept empties them: counts to 0, the rest to null.
    if (masked && name === 'title') value = "'Busy'";
    else if (masked && name === 'masked') value = flagJson('1');
    else if (masked && !MASKED_ITEM_KEEPS.includes(name)) value = field.kind === 'count' ? '0' : 'NULL';
    return `'${name}', ${value}`;
  });
  return `json_object(${members.join(', ')})`;
}

/**
 * plateItemRecord built inside SQLite as JSON text, for lists: a private item is masked where `@masking` is true
 * (the plate is a teammate's). Both forms answer the same bytes.
 */
export const PLATE_RECORD_JSON = `CASE WHEN @masking AND p.visibility = 'busy' THEN ${recordJson(true)} ELSE ${recordJson(false)} END`;

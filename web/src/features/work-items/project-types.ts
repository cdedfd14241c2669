// Projects, members and task relationships as the project views read them.

export interface Project {
  project_id: string;
  name: string;
  description?: string | null;
  description_content_type?: 'plain' | 'markdown';
  color: string | null;
  client_id?: string | null;
  client_name: string | null;
  billable: boolean;
  archived: boolean;
  default_work_mode: 'planned' | 'reactive';
  due_date: string | null;
  target_date: string | null;
  origin_source?: string | null;
  origin_url?: string | null;
  created_at?: string;
}

export interface Member {
  actor_id: string;
  display_name: string;
  role?: string;
}

export interface Team {
  team_id: string;
  name: string;
  prefix: string | null;
  depth: number;
}

export interface WorkType {
  work_type_id: string;
  name: string;
  is_default: boolean;
}

/** A field a work type enables, with what a task form needs to draw it. */
export interface TypeField {
  field_key: string;
  position: number;
  is_pinned: boolean;
  is_required: boolean;
  display_name: string;
  field_type: 'select' | 'number' | 'text' | 'long_text' | 'date' | 'currency';
  options: string[];
}

export const RELATIONSHIP_KINDS = ['blocks', 'depends_on', 'related_to', 'duplicates', 'clones'] as const;
export type RelationshipKind = (typeof RELATIONSHIP_KINDS)[number];

export interface TaskRelationship {
  task_relationship_id: string;
  relationship_type: RelationshipKind;
  source_task_id: string;
  target_task_id: string;
}

export const RELATIONSHIP_WORDS: Record<RelationshipKind, { outgoing: string; incoming: string }> = {
  blocks: { outgoing: 'Blocks', incoming: 'Blocked by' },
  depends_on: { outgoing: 'Depends on', incoming: 'Required by' },
  related_to: { outgoing: 'Related to', incoming: 'Related to' },
  duplicates: { outgoing: 'Duplicates', incoming: 'Duplicated by' },
  clones: { outgoing: 'Cloned from', incoming: 'Cloned to' },
};

/** A team as pickers show it: "{name} ({prefix})" when it has a prefix. */
export const teamLabel = (team: Pick<Team, 'name' | 'prefix'>) => (team.prefix ? `${team.name} (${team.prefix})` : team.name);

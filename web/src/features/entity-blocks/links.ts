/** Cross-entity links: typed, directed relations between tasks, sessions, documents, goals and projects. */

export type LinkableKind = 'task' | 'session' | 'document' | 'goal' | 'project';

export interface EntityLink {
  link_id: string;
  relationship_type: RelationshipType;
  direction: 'outgoing' | 'incoming';
  note?: string | null;
  peer: { entity_type: LinkableKind; entity_id: string; label: string; human_id?: string | null; status?: string | null };
}

export const RELATIONSHIPS = {
  references: { picker: 'References', outgoing: 'References', incoming: 'Referenced by', swatch: '#4A8BA8' },
  produced_in: { picker: 'Produced in', outgoing: 'Produced in', incoming: 'Produced', swatch: '#6C8664' },
  discussed_in: { picker: 'Discussed in', outgoing: 'Discussed in', incoming: 'Discussed', swatch: '#8B6914' },
  derived_from: { picker: 'Derived from', outgoing: 'Derived from', incoming: 'Source of', swatch: '#7B7B7B' },
  attached_to: { picker: 'Attached to', outgoing: 'Attached to', incoming: 'Has attachment', swatch: '#C9A34A' },
  linked: { picker: 'Linked to', outgoing: 'Linked to', incoming: 'Linked from', swatch: '#243B53' },
} as const;

export type RelationshipType = keyof typeof RELATIONSHIPS;

export const directionLabel = (link: EntityLink) => RELATIONSHIPS[link.relationship_type]?.[link.direction] ?? link.relationship_type;

/** The page a peer opens. */
export function peerHref(kind: LinkableKind, id: string): string {
  const encoded = encodeURIComponent(id);
  if (kind === 'goal') return `/goals?selected=${encoded}`;
  if (kind === 'project') return `/projects?selected=${encoded}`;
  return `/${kind}s/${encoded}`;
}

/** A peer's status dot colour. */
export function statusDot(status: string | null | undefined): string {
  if (!status) return '#9CA3AF';
  if (status === 'in_progress' || status === 'active') return '#C9A34A';
  if (status === 'done' || status === 'closed') return '#6C8664';
  if (status === 'cancelled') return '#7B7B7B';
  return '#4A8BA8';
}

export interface LinkTarget {
  entity_type: LinkableKind;
  entity_id: string;
  label: string;
  human_id?: string | null;
}

/** "{human_id} · {label}  ·  {kind}" (the human id only for tasks that have one). */
export function targetLabel(target: LinkTarget): string {
  return `${target.human_id ? `${target.human_id} · ` : ''}${target.label}  ·  ${target.entity_type}`;
}

/** Every target but this entity itself and those already linked with the chosen type. */
export function offeredTargets(targets: LinkTarget[], self: { type: string; id: string }, links: EntityLink[], type: RelationshipType): LinkTarget[] {
  const taken = new Set(links.filter((link) => link.relationship_type === type).map((link) => `${link.peer.entity_type}:${link.peer.entity_id}`));
  return targets.filter((target) => !(target.entity_type === self.type && target.entity_id === self.id) && !taken.has(`${target.entity_type}:${target.entity_id}`));
}

/** The readable failure of an added link. */
export function addFailure(code: string | undefined, message: string | undefined): string {
  if (code === 'ENTITY_LINK_SELF') return 'Cannot link an entity to itself';
  if (code === 'ENTITY_LINK_ENDPOINT_MISSING') return 'Target entity not found';
  return message || 'Failed to add link';
}

import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import { ApiError, badRequest, found, notFound } from '../../infra/errors.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { Sealer } from '../../infra/server-key.js';
import type { EntityDirectory } from './entity-directory.js';
import type { LinkRow, LinksRepository } from './links-repository.js';

export const RELATIONSHIP_TYPES = ['references', 'produced_in', 'discussed_in', 'derived_from', 'attached_to', 'linked'] as const;
export const LINKABLE_KINDS = ['task', 'session', 'document', 'goal', 'project'] as const;

export interface NewLink {
  target_type: string;
  target_id: string;
  relationship_type: (typeof RELATIONSHIP_TYPES)[number];
  note?: string | null;
}

/** Typed, directed links between entities; their notes are sealed before they reach the database. */
export class LinksService {
  constructor(private readonly deps: { clock: Clock; links: LinksRepository; directory: EntityDirectory; notes: Sealer }) {}

  private record(row: LinkRow, fromType: string, fromId: string, member: MemberRow) {
    const outgoing = row.source_type === fromType && row.source_id === fromId;
    const peerType = outgoing ? row.target_type : row.source_type;
    const peerId = outgoing ? row.target_id : row.source_id;
    const peer = this.deps.directory.visible(member.workspace_id, member.actor_id, peerType, peerId);
    return {
      link_id: row.link_id,
      relationship_type: row.relationship_type,
      direction: outgoing ? 'outgoing' : 'incoming',
      note: row.note_sealed ? this.deps.notes.open(row.note_sealed) : null,
      peer: { entity_type: peerType, entity_id: peerId, label: peer?.label ?? 'Unavailable', status: peer?.status ?? null },
    };
  }

  list(member: MemberRow, type: string, id: string) {
    found(this.deps.directory.visible(member.workspace_id, member.actor_id, type, id), 'Entity');
    return this.deps.links.touching(member.workspace_id, type, id).map((row) => this.record(row, type, id, member));
  }

  create(member: MemberRow, type: string, id: string, input: NewLink) {
    if (type === input.target_type && id === input.target_id) throw new ApiError(400, 'ENTITY_LINK_SELF', 'Cannot link an entity to itself');
    found(this.deps.directory.visible(member.workspace_id, member.actor_id, type, id), 'Entity');
    const target = this.deps.directory.visible(member.workspace_id, member.actor_id, input.target_type, input.target_id);
    if (!target) throw new ApiError(404, 'ENTITY_LINK_ENDPOINT_MISSING', 'Target entity not found');
    if (target.archived) throw badRequest('An archived project cannot be linked');
    const row = { workspace_id: member.workspace_id, source_type: type, source_id: id, target_type: input.target_type, target_id: input.target_id, relationship_type: input.relationship_type };
    if (this.deps.links.exists(row)) throw new ApiError(409, 'ENTITY_LINK_EXISTS', 'These are already linked that way');
    const note = input.note?.trim();
    const linkId = this.deps.links.insert({ ...row, note_sealed: note ? this.deps.notes.seal(note) : null }, member.actor_id, isoAt(this.deps.clock.now()));
    return this.record(this.deps.links.find(member.workspace_id, linkId)!, type, id, member);
  }

  /** Changes a link's note; the reply keeps the direction seen from the link's source. */
  setNote(member: MemberRow, linkId: string, note: string | null) {
    const row = this.visibleLink(member, linkId);
    const text = note?.trim();
    this.deps.links.setNote(linkId, text ? this.deps.notes.seal(text) : null);
    return this.record(this.deps.links.find(member.workspace_id, linkId)!, row.source_type, row.source_id, member);
  }

  remove(member: MemberRow, linkId: string): void {
    this.visibleLink(member, linkId);
    this.deps.links.remove(member.workspace_id, linkId);
  }

  private visibleLink(member: MemberRow, linkId: string): LinkRow {
    const row = this.deps.links.find(member.workspace_id, linkId);
    if (!row || !this.deps.directory.visible(member.workspace_id, member.actor_id, row.source_type, row.source_id)) throw notFound('Link');
    return row;
  }
}

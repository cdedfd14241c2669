import type { EntityDirectory } from './entity-directory.js';

const KINDS: Record<string, 'session' | 'goal' | 'task' | 'project'> = { S: 'session', G: 'goal', T: 'task', P: 'project' };
const REFERENCE = /#([SGTP]):([A-Za-z0-9_-]{1,100})/g;

export interface CommentReference {
  token: string;
  entity_type: string;
  entity_id: string;
  label: string;
}

/** The "#S:id", "#G:id", "#T:id" and "#P:id" references of a text that name something in the workspace. */
export function resolveReferences(content: string, workspaceId: string, directory: EntityDirectory): CommentReference[] {
  const seen = new Map<string, CommentReference>();
  for (const match of content.matchAll(REFERENCE)) {
    const token = match[0];
    if (seen.has(token)) continue;
    const entity = directory.find(workspaceId, KINDS[match[1]!]!, match[2]!);
    if (entity) seen.set(token, { token, entity_type: entity.entity_type, entity_id: entity.entity_id, label: entity.label });
  }
  return [...seen.values()];
}

import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface ClientRow {
  client_id: string;
  name: string;
  contact_name: string | null;
  email: string | null;
  phone: string | null;
  website: string | null;
  address: string | null;
  description: string | null;
  notes: string | null;
  is_active: number;
  project_count: number;
  created_at: string;
  updated_at: string | null;
}

export const CLIENT_EDITABLE = ['name', 'contact_name', 'email', 'phone', 'website', 'address', 'description', 'notes', 'is_active'] as const;
export type ClientChanges = Partial<Record<(typeof CLIENT_EDITABLE)[number], string | boolean | null>>;

const COLUMNS = 'c.client_id, c.name, c.contact_name, c.email, c.phone, c.website, c.address, c.description, c.notes, c.is_active, c.created_at, c.updated_at';

// The list counts projects in one grouped pass over the workspace's client-linked projects, joined once.
const SELECT_CLIENTS = `SELECT ${COLUMNS}, COALESCE(p.project_count, 0) AS project_count
  FROM clients c
  LEFT JOIN (SELECT client_id, COUNT(*) AS project_count FROM projects
              WHERE workspace_id = @workspaceId AND client_id IS NOT NULL GROUP BY client_id) p ON p.client_id = c.client_id
 WHERE c.workspace_id = @workspaceId`;

/** Who the work is for: the workspace's clients, their details and whether they are still offered. */
export class ClientsRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO clients (client_id, workspace_id, name, created_by_actor_id, created_at, updated_at) VALUES (@clientId, @workspaceId, @name, @actorId, @now, @now)',
      ),
      list: db.prepare(`${SELECT_CLIENTS} ORDER BY c.name COLLATE NOCASE`),
      listActive: db.prepare(`${SELECT_CLIENTS} AND c.is_active = 1 ORDER BY c.name COLLATE NOCASE`),
      find: db.prepare(
        `SELECT ${COLUMNS}, (SELECT COUNT(*) FROM projects WHERE workspace_id = @workspaceId AND client_id = @clientId) AS project_count
           FROM clients c WHERE c.workspace_id = @workspaceId AND c.client_id = @clientId`,
      ),
    };
  }

  create(workspaceId: string, actorId: string, name: string, now: string): ClientRow {
    const clientId = newId('cli');
    this.stmt.insert.run({ clientId, workspaceId, name, actorId, now });
    return this.find(workspaceId, clientId)!;
  }

  /** Every client by name, or only the active ones. */
  list(workspaceId: string, activeOnly: boolean): ClientRow[] {
    return (activeOnly ? this.stmt.listActive : this.stmt.list).all({ workspaceId }) as ClientRow[];
  }

  find(workspaceId: string, clientId: string): ClientRow | null {
    return (this.stmt.find.get({ workspaceId, clientId }) as ClientRow | undefined) ?? null;
  }

  update(workspaceId: string, clientId: string, changes: ClientChanges, now: string): ClientRow | null {
    const names = CLIENT_EDITABLE.filter((name) => name in changes);
    if (names.length > 0) {
      const values: Record<string, unknown> = Object.fromEntries(names.map((name) => [name, changes[name]]));
      if ('is_active' in values) values.is_active = values.is_active ? 1 : 0;
      // Column names come from the fixed editable list; values are bound.
      this.db
        .prepare(`UPDATE clients SET ${names.map((name) => `${name} = @${name}`).join(', ')}, updated_at = @now WHERE workspace_id = @workspaceId AND client_id = @clientId`)
        .run({ ...values, workspaceId, clientId, now });
    }
    return this.find(workspaceId, clientId);
  }
}

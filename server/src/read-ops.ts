import { UsersRepository } from './areas/accounts/users-repository.js';
import { plateOverviewJson } from './areas/plate/plate-overview.js';
import { PlateRepository } from './areas/plate/plate-repository.js';
import { sessionRecord } from './areas/sessions/session-record.js';
import { SessionsListingRepository } from './areas/sessions/sessions-listing-repository.js';
import { type ListingQuery, SessionsListingService } from './areas/sessions/sessions-listing-service.js';
import { SessionsRepository } from './areas/sessions/sessions-repository.js';
import { GoalsRepository } from './areas/work-items/goals-repository.js';
import { ProjectsRepository } from './areas/work-items/projects-repository.js';
import { taskPageJson } from './areas/work-items/task-records.js';
import { type TaskListQuery, TasksRepository } from './areas/work-items/tasks-repository.js';
import { type MemberRow, type WorkspaceRow, WorkspacesRepository } from './areas/workspaces/workspaces-repository.js';
import type { Db } from './infra/database.js';

/**
 * The large reads that can run away from the request thread: each takes plain data (the caller's rows, the
 * query, the time the request arrived) and answers the reply's body as JSON text, so the same code runs on the
 * server's own connection or in a read worker with a read-only one.
 */
export function buildReadOps(db: Db) {
  const users = new UsersRepository(db);
  const workspaces = new WorkspacesRepository(db);
  const plate = new PlateRepository(db);
  const listing = new SessionsListingRepository(db);
  const tasks = new TasksRepository(db);
  const recordReaders = {
    sessions: new SessionsRepository(db),
    goals: new GoalsRepository(db),
    projects: new ProjectsRepository(db),
    tasks,
  };

  return {
    plateOverview(args: { member: MemberRow; viewed: MemberRow; localDate: string | undefined; now: number }) {
      return plateOverviewJson({ plate, users }, args.member, args.localDate, args.viewed, args.now);
    },

    sessionsPage(args: { member: MemberRow; workspace: WorkspaceRow; query: ListingQuery; limit: number; now: number }) {
      const service = new SessionsListingService({ clock: { now: () => args.now }, listing, users, workspaces });
      const page = service.list(args.member, args.workspace, args.query, args.limit);
      return JSON.stringify({
        data: page.rows.map((row) => sessionRecord(recordReaders, row, args.member, args.now)),
        meta: { ...(page.cursor ? { cursor: page.cursor } : {}), total: page.total, total_minutes: page.totalMinutes },
      });
    },

    taskPage(args: { workspaceId: string; listing: TaskListQuery }) {
      return taskPageJson(tasks, args.workspaceId, args.listing);
    },
  };
}

export type ReadOps = ReturnType<typeof buildReadOps>;
export type ReadOpName = keyof ReadOps;
export type ReadOpArgs<Name extends ReadOpName> = Parameters<ReadOps[Name]>[0];

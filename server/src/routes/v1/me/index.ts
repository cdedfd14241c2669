import type { FastifyInstance } from 'fastify';
import type { UserChanges, UserRow } from '../../../areas/accounts/users-repository.js';
import type { MemberRow } from '../../../areas/workspaces/workspaces-repository.js';
import { grantOf, membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { badRequest, found } from '../../../infra/errors.js';
import { orderedDays } from '../../../areas/workspaces/workspace-service.js';
import { body, bool, int, nullableClockTime, nullableStr, oneOf, str, weekdays } from '../schemas.js';

type ProfileBody = Omit<UserChanges, 'statusbar_prefs_json' | 'working_days_json' | 'show_activity_to_team'> & {
  statusbar_prefs?: Record<string, boolean | string | null>;
  working_days?: number[];
  show_activity_to_team?: boolean;
};

const LOCALES = ['en', 'en-US', 'en-GB', 'es', 'es-MX', 'es-AR', 'pt-BR', 'de'];
/** The first-run hints a user can dismiss. */
const HINTS = ['calendar_nudge'];


export function userRecord(user: UserRow, member: MemberRow) {
  return {
    user_id: user.user_id,
    actor_id: member.actor_id,
    workspace_id: member.workspace_id,
    email: user.email,
    display_name: user.display_name,
    role: member.role,
    locale: user.locale,
    timezone: user.timezone,
    avatar_url: user.avatar_url,
    persona: user.persona,
    plate_capacity: user.plate_capacity,
    working_hours_start: user.working_hours_start,
    working_hours_end: user.working_hours_end,
    working_days: user.working_days_json === null ? null : (JSON.parse(user.working_days_json) as number[]),
    first_day_of_week: user.first_day_of_week,
    show_activity_to_team: user.show_activity_to_team === 1,
    default_session_visibility: user.default_session_visibility,
    avatar_background: user.avatar_background,
    statusbar_prefs: user.statusbar_prefs_json === null ? null : (JSON.parse(user.statusbar_prefs_json) as Record<string, boolean | string | null>),
    created_at: user.created_at,
  };
}

export function isTimeZone(name: string): boolean {
  try {
    new Intl.DateTimeFormat('en-US', { timeZone: name });
    return true;
  } catch {
    return false;
  }
}

/** The signed-in user's own record and workspaces. */
export default async function meRoutes(app: FastifyInstance): Promise<void> {
  const { users, workspaces, clock, hints } = app.services;
  // This server links no identity providers to accounts (sign-in is by e-mailed code), so the list is empty.
  const ownRecord = (user: UserRow, member: MemberRow) => ({ ...userRecord(user, member), oauth_providers: [] as string[], dismissed_hints: hints.ofUser(user.user_id) });

  app.get('/me', { schema: {} }, async (request) => {
    const { member } = membershipOf(request);
    return { data: ownRecord(found(users.find(member.user_id), 'User'), member) };
  });

  app.post<{ Params: { hint: string } }>(
    '/me/hints/:hint/dismiss',
    { schema: { params: { type: 'object', properties: { hint: { enum: HINTS } }, required: ['hint'] } } },
    async (request) => {
      const { member } = membershipOf(request);
      hints.dismiss(member.user_id, request.params.hint, isoAt(clock.now()));
      return { data: { dismissed_hints: hints.ofUser(member.user_id) } };
    },
  );

  app.patch<{ Body: ProfileBody }>(
    '/me',
    {
      schema: {
        body: body({
          display_name: str(100, 1),
          timezone: str(64, 1),
          locale: { enum: [...LOCALES, null] },
          avatar_url: nullableStr(2000),
          persona: { type: ['string', 'null'], maxLength: 40 },
          plate_capacity: int(1, 500),
          working_hours_start: nullableClockTime,
          working_hours_end: nullableClockTime,
          working_days: weekdays,
          first_day_of_week: { enum: [1, 6, 7] },
          show_activity_to_team: bool,
          default_session_visibility: oneOf('normal', 'busy', null),
          // The status bar's switches and the celebration setting kept with them: flat booleans, short texts or null.
          statusbar_prefs: { type: 'object', maxProperties: 20, propertyNames: { maxLength: 40 }, additionalProperties: { type: ['boolean', 'string', 'null'], maxLength: 100 } },
        }),
      },
    },
    async (request) => {
      const { member } = membershipOf(request);
      const { statusbar_prefs: statusbarPrefs, working_days: workingDays, show_activity_to_team: sharesActivity, ...changes } = request.body;
      if (changes.timezone !== undefined && !isTimeZone(changes.timezone)) throw badRequest(`Unknown time zone "${changes.timezone}"`);
      if (changes.display_name !== undefined && changes.display_name.trim() === '') throw badRequest('Display name cannot be empty');
      const updated = users.update(
        member.user_id,
        {
          ...changes,
          display_name: changes.display_name?.trim(),
          statusbar_prefs_json: statusbarPrefs && JSON.stringify(statusbarPrefs),
          working_days_json: workingDays && JSON.stringify(orderedDays(workingDays)),
          show_activity_to_team: sharesActivity === undefined ? undefined : Number(sharesActivity),
        },
        isoAt(clock.now()),
      );
      return { data: ownRecord(found(updated, 'User'), member) };
    },
  );

  app.get('/me/workspaces', { config: { auth: 'user' }, schema: {} }, async (request) => ({
    data: workspaces.membershipsOf(grantOf(request).user_id).map(({ workspace_id, name, slug, role }) => ({ workspace_id, name, slug, role })),
  }));
}

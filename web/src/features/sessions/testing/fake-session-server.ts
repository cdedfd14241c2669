// A small stateful session server on top of the fake fetch: it keeps the user's current session and answers the
// list, read, start, pause, resume and close calls the way the real server does.
import type { FakeServer } from '../../../test/fake-fetch';
import type { SessionRecord, StartReply } from '../session-types';
import { makeSession } from './make-session';

export interface FakeSessionServer {
  current: SessionRecord | null;
  /** Makes `session` the current one (null: none), as if the server changed it on its own. */
  set(session: SessionRecord | null): void;
  /** Reply extras for the next start (for example `closed_previous`). */
  nextStartExtras: Partial<StartReply>;
  /** Ids of the sessions closed through the API, in order. */
  closed: string[];
}

export function serveSessions(server: FakeServer, initial: SessionRecord | null): FakeSessionServer {
  const known = new Set<string>();
  let started = 0;

  const state: FakeSessionServer = {
    current: null,
    nextStartExtras: {},
    closed: [],
    set(session) {
      state.current = session;
      if (session) routeSession(session.session_id);
    },
  };

  function routeSession(id: string) {
    if (known.has(id)) return;
    known.add(id);
    const base = `/v1/sessions/${id}`;
    const isCurrent = () => state.current?.session_id === id;
    server.on('GET', base, () =>
      isCurrent() ? { body: { data: state.current } } : { status: 404, body: { error: { code: 'NOT_FOUND', message: 'Session not found' } } },
    );
    server.on('POST', `${base}/pause`, () => {
      const pausedAt = new Date().toISOString();
      const current = state.current!;
      state.current = {
        ...current,
        state: 'paused',
        pauses: [...(current.pauses ?? []), { pause_id: `pause-${id}`, session_id: id, paused_at: pausedAt, resumed_at: null, reason: null }],
      };
      return { body: { data: { state: 'paused', elapsed_seconds: current.elapsed_seconds, paused_at: pausedAt } } };
    });
    server.on('POST', `${base}/resume`, () => {
      const resumedAt = new Date().toISOString();
      const current = state.current!;
      state.current = {
        ...current,
        state: 'active',
        pauses: (current.pauses ?? []).map((pause) => pause.resumed_at ? pause : { ...pause, resumed_at: resumedAt }),
      };
      return { body: { data: { state: 'active', elapsed_seconds: current.elapsed_seconds, resumed_at: resumedAt } } };
    });
    server.on('POST', `${base}/close`, () => {
      const minutes = Math.round((state.current?.elapsed_seconds ?? 0) / 60);
      if (isCurrent()) state.current = null;
      state.closed.push(id);
      return { body: { data: { actual_duration_min: minutes } } };
    });
  }

  const listed = (wanted: string) => () => ({
    body: { data: state.current?.state === wanted ? [{ session_id: state.current.session_id }] : [] },
  });
  server.on('GET', '/v1/sessions?state=active&limit=1', listed('active'));
  server.on('GET', '/v1/sessions?state=paused&limit=1', listed('paused'));
  server.on('POST', '/v1/sessions', (request) => {
    const body = request.json as { intent_text: string; goal_id?: string; project_id?: string };
    started += 1;
    state.set(
      makeSession({
        session_id: `started-${started}`,
        intent_text: body.intent_text,
        elapsed_seconds: 0,
        started_at: new Date().toISOString(),
        goal_id: body.goal_id ?? null,
        goal: null,
        project_id: body.project_id ?? null,
        project: null,
      }),
    );
    const reply = { ...state.current, ...state.nextStartExtras };
    state.nextStartExtras = {};
    return { status: 201, body: { data: reply } };
  });
  state.set(initial);
  return state;
}

// Server calls the notification, reminder and time journeys make to set the scene.
import { type APIRequestContext, expect } from '@playwright/test';
import type { SignedInUser } from './server-api';

async function send<T>(request: APIRequestContext, method: 'POST' | 'PATCH' | 'GET', path: string, user: SignedInUser, data?: unknown): Promise<T> {
  const response = await request.fetch(path, { method, data, headers: { Authorization: `Bearer ${user.accessToken}` } });
  const text = await response.text();
  expect(response.ok(), `${method} ${path} answered ${response.status()}: ${text}`).toBe(true);
  return (JSON.parse(text) as { data: T }).data;
}

export interface ServerSession {
  session_id: string;
  intent_text: string;
  started_at: string;
  closed_at: string | null;
}

export const startSession = (request: APIRequestContext, user: SignedInUser, intent: string) =>
  send<ServerSession>(request, 'POST', '/v1/sessions', user, { intent_text: intent, source: 'timer' });

export const getSession = (request: APIRequestContext, user: SignedInUser, id: string) => send<ServerSession>(request, 'GET', `/v1/sessions/${id}`, user);

/** A closed session over [from, to]: started and closed now, then moved there by a time edit. */
export async function pastSession(request: APIRequestContext, user: SignedInUser, intent: string, from: Date, to: Date): Promise<ServerSession> {
  const session = await startSession(request, user, intent);
  await send(request, 'POST', `/v1/sessions/${session.session_id}/close`, user, {});
  return send<ServerSession>(request, 'PATCH', `/v1/sessions/${session.session_id}/times`, user, {
    started_at: from.toISOString(),
    ended_at: to.toISOString(),
    auto_trim_overlap: true,
  });
}

export const remindAbout = (request: APIRequestContext, user: SignedInUser, sessionId: string, at: Date, note: string) =>
  send(request, 'POST', '/v1/reminders', user, { entity_type: 'session', entity_id: sessionId, remind_at: at.toISOString(), note });

export const focusActive = (request: APIRequestContext, user: SignedInUser) => send<unknown>(request, 'GET', '/v1/focus/active', user);

export const dndState = (request: APIRequestContext, user: SignedInUser) => send<{ active: boolean }>(request, 'GET', '/v1/me/dnd', user);

import { describe, expect, it } from 'vitest';
import { flowRequest, type FlowChoice } from './flow-request';

const base: FlowChoice = { range: null, project: null, assignee: 'me', actorId: 'act_me', isAdmin: false, today: '2026-12-16' };
const ask = (changes: Partial<FlowChoice>) => {
  const { path, note } = flowRequest({ ...base, ...changes });
  return { query: Object.fromEntries(new URL(path, 'http://x').searchParams), note };
};

describe('flowRequest', () => {
  it.each([
    ['own time by default', {}, {}, null],
    ['the workspace for an admin choosing All Members', { assignee: 'all', isAdmin: true }, { scope: 'workspace' }, null],
    ['own time with a note for a member choosing All Members', { assignee: 'all' }, {}, 'Team-wide flow needs an admin role — showing your own time.'],
    ['another member for an admin', { assignee: 'act_bob', isAdmin: true }, { actor_id: 'act_bob' }, null],
    ['own time with a note for a member choosing someone else', { assignee: 'act_bob' }, {}, "Only admins can view other members' flow — showing your own time."],
    ['own time when the member chosen is the user', { assignee: 'act_me' }, {}, null],
    ['the chosen project', { project: 'prj_1' }, { project_id: 'prj_1' }, null],
  ] as const)('asks for %s', (_, changes, extra, note) => {
    const answer = ask(changes);
    expect(answer.query).toEqual({ from: '2026-11-17', to: '2026-12-16', target: 'project', ...extra });
    expect(answer.note).toBe(note);
  });

  it('reads the range preset, falling back to the last 30 days for presets the view does not offer', () => {
    expect(ask({ range: 'last_week' }).query).toMatchObject({ from: '2026-12-07', to: '2026-12-13' });
    expect(ask({ range: 'next_7d' }).query).toMatchObject({ from: '2026-11-17', to: '2026-12-16' });
  });
});

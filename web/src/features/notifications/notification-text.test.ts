import { describe, expect, it } from 'vitest';
import { notificationAge, notificationTarget, notificationText } from './notification-text';
import { badgeText, unreadCount, type AppNotification } from './notification-types';

const make = (type: string, payload: Record<string, unknown> = {}, extra: Partial<AppNotification> = {}): AppNotification => ({
  notification_id: `n-${type}`,
  type,
  payload,
  read_at: null,
  created_at: '2026-03-02T10:00:00.000Z',
  ...extra,
});

describe('notificationText', () => {
  const resumesAt = new Date(2026, 2, 2, 14, 5).toISOString();
  it.each<[string, Record<string, unknown>, string]>([
    ['session_reaction', { reactor_name: 'Ana', emoji: '🎉' }, 'Ana reacted 🎉 to your session'],
    ['session_reaction', {}, 'Someone reacted  to your session'],
    ['session_comment', {}, 'Someone commented on your session'],
    ['reminder.due', { entity_type: 'plate_item', note: 'Call Bo' }, 'Reminder — plate item: Call Bo'],
    ['reminder.due', {}, 'Reminder — item'],
    ['session.inactivity_check', { intent_preview: 'Write', grace_minutes: 5 }, 'Still on "Write"? Zobrin will pause it in 5m unless you check in.'],
    ['session.inactivity_check', {}, 'Still on this session? Zobrin will pause it in 10m unless you check in.'],
    ['no_active_session_prompt', {}, "You've been active for 60+ min without picking a task. Start a session?"],
    ['workspace_invite', {}, 'Invite sent to a teammate'],
    ['magic_link', {}, 'Magic link login requested'],
    ['welcome', { body: 'Start here' }, 'Welcome to Zobrin — Start here'],
    [
      'session_auto_started',
      { title: 'Standup', parked_title: 'Report', resumes_at: resumesAt },
      'Session auto-started from calendar meeting: "Standup" — "Report" is on hold, resumes 14:05',
    ],
    ['session_auto_started', { reason: 'github_activity' }, 'Session auto-started from GitHub activity: "a meeting"'],
    ['session_auto_resumed', { title: 'Report', worked_min_before: 40 }, 'Back on "Report" — "the meeting" ended. 40m before, counting again now.'],
    ['session_auto_resumed', { worked_min_before: 0 }, 'Back on "your session" — "the meeting" ended.'],
    ['session_not_resumed', {}, '"the meeting" ended — "your session"\'s slot is over, so it wasn\'t resumed'],
    ['agent.budget_exceeded', { message: 'Budget hit' }, 'Budget hit'],
    [
      'inference.ready',
      { inferences: [{ inference_type: 'project', predicted_value: { project_name: 'Apollo' } }, { inference_type: 'tag' }], entity_label: 'Fix' },
      'Suggested project: Apollo, tag for "Fix"',
    ],
    ['github_activity_discrepancy', {}, 'github activity discrepancy'],
    ['', {}, 'Notification'],
  ])('%s %j reads %s', (type, payload, text) => {
    expect(notificationText(make(type, payload))).toBe(text);
  });

  it('reads the type of older records from notification_type', () => {
    expect(notificationText({ notification_id: 'x', notification_type: 'session_comment', created_at: '' })).toBe('Someone commented on your session');
  });
});

describe('notificationTarget', () => {
  it.each<[string, Record<string, unknown>, string | null]>([
    ['reminder.due', { entity_type: 'session', entity_id: 's1' }, '/sessions/s1'],
    ['reminder.due', { entity_type: 'task', entity_id: 't1' }, '/tasks/t1'],
    ['reminder.due', { entity_type: 'plate_item', entity_id: 'p1' }, '/'],
    ['reminder.due', { entity_type: 'goal', entity_id: 'g1' }, null],
    ['session.inactivity_check', { session_id: 's2' }, '/sessions/s2'],
    ['session_comment', { session_id: 's3' }, '/sessions/s3'],
    ['welcome', {}, null],
  ])('%s %j leads to %s', (type, payload, target) => {
    expect(notificationTarget(make(type, payload))).toBe(target);
  });
});

describe('list details', () => {
  it('ages entries in minutes, hours and days', () => {
    const now = Date.parse('2026-03-02T10:00:00.000Z');
    expect(notificationAge('2026-03-02T09:59:30.000Z', now)).toBe('just now');
    expect(notificationAge('2026-03-02T09:15:00.000Z', now)).toBe('45m ago');
    expect(notificationAge('2026-03-02T05:00:00.000Z', now)).toBe('5h ago');
    expect(notificationAge('2026-02-27T10:00:00.000Z', now)).toBe('3d ago');
  });

  it('counts unread entries except magic links and caps the badge at 9+', () => {
    const list = [make('welcome'), make('magic_link'), make('session_comment', {}, { read_at: '2026-03-02T10:00:00Z' })];
    expect(unreadCount(list)).toBe(1);
    expect([0, 1, 9, 10].map(badgeText)).toEqual(['', '1', '9', '9+']);
  });
});

import { describe, expect, it, vi } from 'vitest';
import { type BatchEffects, newBatchState, processBatch } from './notification-batch';
import type { AppNotification } from './notification-types';
import type { SoundPreferenceMap } from '../sound/sound-engine';

let ids = 0;
const make = (type: string, payload: Record<string, unknown> = {}, read = false): AppNotification => ({
  notification_id: `n${(ids += 1)}`,
  type,
  payload,
  read_at: read ? '2026-03-02T09:00:00Z' : null,
  created_at: '2026-03-02T10:00:00Z',
});

function effects() {
  return {
    promptInactivity: vi.fn<BatchEffects['promptInactivity']>(),
    publishSessionChanged: vi.fn<BatchEffects['publishSessionChanged']>(),
    fireReminder: vi.fn<BatchEffects['fireReminder']>(),
    ring: vi.fn<BatchEffects['ring']>(),
  };
}

function run(batches: AppNotification[][], options: { preferences?: SoundPreferenceMap | null; silent?: boolean; times?: number[] } = {}) {
  const state = newBatchState();
  const spy = effects();
  batches.forEach((batch, index) =>
    processBatch(batch, state, { preferences: options.preferences ?? null, silent: options.silent ?? false, now: options.times?.[index] ?? index * 10_000 }, spy),
  );
  return spy;
}

describe('the first batch', () => {
  it('only shows inactivity prompts: an unread reminder neither rings nor fires', () => {
    const check = make('session.inactivity_check', { session_id: 's1' });
    const spy = run([[make('reminder.due'), make('session_comment'), check, make('session.auto_closed')]]);
    expect(spy.promptInactivity).toHaveBeenCalledWith(check, true);
    expect(spy.fireReminder).not.toHaveBeenCalled();
    expect(spy.ring).not.toHaveBeenCalled();
    expect(spy.publishSessionChanged).not.toHaveBeenCalled();
  });

  it('never acts again on what it saw, when the poll delivers it later', () => {
    const reminder = make('reminder.due');
    const spy = run([[reminder], [reminder]]);
    expect(spy.fireReminder).not.toHaveBeenCalled();
  });
});

describe('later batches', () => {
  it('fire a reminder with its ring, publish session changes and ring once for the rest', () => {
    const reminder = make('reminder.due', { note: 'Stretch' });
    const spy = run([[], [reminder, make('session.auto_closed'), make('session_auto_started', { session_id: 's9' }), make('session_comment')]]);
    expect(spy.fireReminder).toHaveBeenCalledWith(reminder, true);
    expect(spy.publishSessionChanged.mock.calls).toEqual([[null, false], ['s9', true]]);
    expect(spy.ring).toHaveBeenCalledTimes(1);
    expect(spy.ring).toHaveBeenCalledWith(null, 'minor');
  });

  it('ring once for two notifications a second apart', () => {
    const spy = run([[], [make('session_comment')], [make('session_reaction')]], { times: [0, 10_000, 11_000] });
    expect(spy.ring).toHaveBeenCalledTimes(1);
  });

  it('prefer the inactivity check, rung as "attention"', () => {
    const spy = run([[], [make('session_comment'), make('session.inactivity_check')]]);
    expect(spy.ring).toHaveBeenCalledWith(null, 'attention');
  });

  it('follow the sound preferences: a silenced default, a type’s own sound, inference without its own sound', () => {
    const preferences: SoundPreferenceMap = { '*': { sound: false }, session_comment: { sound: true, sound_id: 'bell' } };
    const comment = run([[], [make('session_comment')]], { preferences });
    expect(comment.ring).toHaveBeenCalledWith('bell', 'minor');
    const reaction = run([[], [make('session_reaction')]], { preferences });
    expect(reaction.ring).not.toHaveBeenCalled();
    expect(run([[], [make('inference.ready')]]).ring).not.toHaveBeenCalled();
    expect(run([[], [make('inference.ready')]], { preferences: { 'inference.ready': { sound: true, sound_id: 'ping' } } }).ring).toHaveBeenCalledWith('ping', 'minor');
  });

  it('ring nothing in silent mode, and fire a reminder without its ring', () => {
    const reminder = make('reminder.due');
    const spy = run([[], [make('session_comment'), reminder]], { silent: true });
    expect(spy.ring).not.toHaveBeenCalled();
    expect(spy.fireReminder).toHaveBeenCalledWith(reminder, false);
  });

  it('skip read notifications', () => {
    const spy = run([[], [make('reminder.due', {}, true), make('session_comment', {}, true)]]);
    expect(spy.fireReminder).not.toHaveBeenCalled();
    expect(spy.ring).not.toHaveBeenCalled();
  });
});

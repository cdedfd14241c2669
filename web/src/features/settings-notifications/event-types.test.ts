import { describe, expect, it } from 'vitest';
import { effectiveSound, soundChoice, soundChoicePatch } from './event-types';

describe('effectiveSound', () => {
  it.each<[string, Record<string, { sound: boolean; sound_id?: string | null }>, string | null]>([
    ['*', {}, 'zobrin-ember'],
    ['session.inactivity_check', {}, 'zobrin-ember'],
    ['session_auto_started', {}, 'zobrin-dawn'],
    ['session.duration_cap_close', {}, 'zobrin-dusk'],
    ['session_comment', {}, 'zobrin-felt'],
    ['inference.ready', { '*': { sound: true, sound_id: 'bell' } }, null],
    ['inference.ready', { 'inference.ready': { sound: true, sound_id: 'ping' } }, 'ping'],
    ['session_comment', { '*': { sound: true, sound_id: 'chime' } }, 'chime'],
    ['session_reaction', { '*': { sound: false } }, null],
    ['session_comment', { '*': { sound: false }, session_comment: { sound: true, sound_id: 'bell' } }, 'bell'],
    ['session_comment', { session_comment: { sound: false, sound_id: 'bell' } }, null],
    ['session_comment', { session_comment: { sound: true, sound_id: 'no-such-sound' } }, 'zobrin-felt'],
  ])('%s with %j rings %s', (eventType, preferences, expected) => {
    expect(effectiveSound(eventType, preferences, 'zobrin-ember')).toBe(expected);
  });
});

describe('the per-event choice', () => {
  it('reads and writes Default, Silent and a sound', () => {
    expect(soundChoice('x', {})).toBe('default');
    expect(soundChoice('x', { x: { sound: false } })).toBe('silent');
    expect(soundChoice('x', { x: { sound: true, sound_id: 'bell' } })).toBe('bell');
    expect([soundChoicePatch('silent'), soundChoicePatch('default'), soundChoicePatch('bell')]).toEqual([
      { sound: false },
      { sound: true, sound_id: null },
      { sound: true, sound_id: 'bell' },
    ]);
  });
});

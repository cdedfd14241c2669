import { describe, expect, it } from 'vitest';
import { reactorNames, toggleFor, type ReactionGroup } from './reactions';

const group = (emoji: string, reacted: boolean, names: (string | null)[]): ReactionGroup => ({
  emoji, count: names.length, reacted, own_reaction_id: reacted ? `r-${emoji}` : null, actors: names.map((display_name) => ({ display_name })),
});

describe('reactions', () => {
  it("removes the user's own reaction and adds one otherwise", () => {
    const groups = [group('👍', true, ['Ana', 'Me']), group('🔥', false, ['Ben'])];
    expect(toggleFor(groups, '👍')).toEqual({ kind: 'remove', reactionId: 'r-👍' });
    expect(toggleFor(groups, '🔥')).toEqual({ kind: 'add', emoji: '🔥' });
    expect(toggleFor(groups, '🚀')).toEqual({ kind: 'add', emoji: '🚀' });
  });

  it('lists the reactors by name', () => {
    expect(reactorNames(group('👀', false, ['Ana', null, 'Ben']))).toBe('Ana, Someone, Ben');
  });
});

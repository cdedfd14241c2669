/** One emoji's reactions on a session, as GET /sessions/{id}/reactions answers them. */
export interface ReactionGroup {
  emoji: string;
  count: number;
  reacted: boolean;
  own_reaction_id: string | null;
  actors: { display_name: string | null }[];
}

/** The emoji offered, in this order. */
export const OFFERED_EMOJI = ['👍', '🔥', '❤️', '👀', '🚀', '👏'] as const;

export type ReactionToggle = { kind: 'remove'; reactionId: string } | { kind: 'add'; emoji: string };

/** Choosing an emoji removes the user's own reaction with it, else adds one. */
export function toggleFor(groups: ReactionGroup[], emoji: string): ReactionToggle {
  const own = groups.find((group) => group.emoji === emoji && group.reacted && group.own_reaction_id);
  return own ? { kind: 'remove', reactionId: own.own_reaction_id! } : { kind: 'add', emoji };
}

/** The tooltip of a group: the reactors' names joined by ", ". */
export function reactorNames(group: ReactionGroup): string {
  return group.actors.map((actor) => actor.display_name ?? 'Someone').join(', ');
}

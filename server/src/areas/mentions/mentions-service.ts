import { mentionedPeople } from './mention-names.js';
import type { MentionRow, MentionsRepository } from './mentions-repository.js';

const SNIPPET_LENGTH = 160;

/** The first words of a comment on one line, cut at a word with an ellipsis when long. */
export function snippetOf(content: string): string {
  const line = content.replace(/\s+/g, ' ').trim();
  if (line.length <= SNIPPET_LENGTH) return line;
  const cut = line.slice(0, SNIPPET_LENGTH);
  const lastSpace = cut.lastIndexOf(' ');
  return `${(lastSpace > SNIPPET_LENGTH / 2 ? cut.slice(0, lastSpace) : cut).trimEnd()}…`;
}

export interface CommentForMentions {
  workspace_id: string;
  comment_id: string;
  entity_type: string;
  author_actor_id: string;
  content: string;
}

/** Records whom comments mention, and answers each person's mentions. */
export class MentionsService {
  constructor(private readonly mentions: MentionsRepository) {}

  /**
   * Records the people the comment names, leaving out its author, and answers them. Comments on plate items
   * mention nobody: only their owner can open them.
   */
  recordFor(comment: CommentForMentions, now: string): string[] {
    const people = comment.entity_type === 'plate_item' ? [] : mentionedPeople(comment.content, this.mentions.people(comment.workspace_id));
    const others = people.filter((actorId) => actorId !== comment.author_actor_id);
    this.mentions.replace(comment.workspace_id, comment.comment_id, others, now);
    return others;
  }

  static record(row: MentionRow) {
    const { content, ...fields } = row;
    return { ...fields, snippet: snippetOf(content) };
  }
}

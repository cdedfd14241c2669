// How a mention reads in the list and which page it opens.

export interface Mention {
  mention_id: string;
  comment_id: string;
  parent_comment_id: string | null;
  entity_type: string;
  entity_id: string;
  entity_label: string | null;
  author_actor_id: string;
  author_name: string | null;
  author_avatar_url: string | null;
  snippet: string;
  created_at: string;
  read_at: string | null;
}

export interface MentionsReply {
  data: Mention[];
  next_cursor: string | null;
  unread_count: number;
}

const PAGES: Record<string, { path: string; noun: string }> = {
  session: { path: '/sessions/', noun: 'session' },
  task: { path: '/tasks/', noun: 'task' },
  goal: { path: '/goals/', noun: 'goal' },
  project: { path: '/projects/', noun: 'project' },
  document: { path: '/documents/', noun: 'document' },
};

/** The entity page a mention opens (without the workspace prefix), or null for a kind without a page. */
export function mentionPath(mention: Pick<Mention, 'entity_type' | 'entity_id'>): string | null {
  const page = PAGES[mention.entity_type];
  return page ? page.path + encodeURIComponent(mention.entity_id) : null;
}

/** "Ana López mentioned you on the task “Fix login”" (or in a reply), naming what was commented. */
export function mentionHeadline(mention: Mention): { who: string; where: string } {
  const noun = PAGES[mention.entity_type]?.noun ?? mention.entity_type.replace(/_/g, ' ');
  const what = mention.entity_label ? `the ${noun} “${mention.entity_label}”` : `a ${noun} that was removed`;
  return { who: mention.author_name ?? 'Someone', where: `${mention.parent_comment_id ? 'in a reply on' : 'on'} ${what}` };
}

/** "just now", "5m ago", "3h ago", "Yesterday", else the short local date ("Mar 4" or "Mar 4, 2025"). */
export function mentionAge(createdAt: string, now: number): string {
  const at = Date.parse(createdAt);
  const minutes = Math.floor((now - at) / 60_000);
  if (minutes < 1) return 'just now';
  if (minutes < 60) return `${minutes}m ago`;
  if (minutes < 24 * 60) return `${Math.floor(minutes / 60)}h ago`;
  const day = new Date(at);
  const today = new Date(now);
  const yesterday = new Date(today.getFullYear(), today.getMonth(), today.getDate() - 1);
  if (day.getFullYear() === yesterday.getFullYear() && day.getMonth() === yesterday.getMonth() && day.getDate() === yesterday.getDate()) return 'Yesterday';
  const sameYear = day.getFullYear() === today.getFullYear();
  return day.toLocaleDateString('en', { month: 'short', day: 'numeric', ...(sameYear ? {} : { year: 'numeric' }) });
}

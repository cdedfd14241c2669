import type { DocumentSummary, MemberOption } from './documents-api';

export type AuthorTab = 'all' | 'mine' | 'shared';

/** "All", "Created by me", or "Shared with me" (created by someone else). */
export function byAuthorTab(documents: DocumentSummary[], tab: AuthorTab, actorId: string | null): DocumentSummary[] {
  if (tab === 'mine') return documents.filter((document) => document.created_by === actorId);
  if (tab === 'shared') return documents.filter((document) => document.created_by !== actorId);
  return documents;
}

/** The search matches the title, the author's display name or e-mail, or the author id, ignoring case. */
export function matchesSearch(document: DocumentSummary, query: string, members: MemberOption[]): boolean {
  const needle = query.trim().toLowerCase();
  if (needle === '') return true;
  const author = members.find((member) => member.actor_id === document.created_by);
  return [document.title, author?.display_name, author?.email, document.created_by].some((value) => value?.toLowerCase().includes(needle));
}

/** Pinned documents first, under their own heading. */
export function splitPinned(documents: DocumentSummary[]): { pinned: DocumentSummary[]; rest: DocumentSummary[] } {
  return { pinned: documents.filter((document) => document.pinned), rest: documents.filter((document) => !document.pinned) };
}

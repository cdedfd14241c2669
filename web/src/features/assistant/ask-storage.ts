// What the panel keeps in browser storage: the last conversation shown and a draft per conversation.
import { ASK_SEED_KEY } from '../session-header/palette-events';

const LAST_CONVERSATION_KEY = 'zobrin:ask-last-conversation';
const draftKey = (conversationId: string | null) => `zobrin:ask-draft:${conversationId ?? 'new'}`;

export const lastConversation = () => localStorage.getItem(LAST_CONVERSATION_KEY);
export const rememberConversation = (conversationId: string | null) =>
  conversationId ? localStorage.setItem(LAST_CONVERSATION_KEY, conversationId) : localStorage.removeItem(LAST_CONVERSATION_KEY);

export const readDraft = (conversationId: string | null) => localStorage.getItem(draftKey(conversationId)) ?? '';
/** Stores the field's text as the conversation's draft; an empty text removes it. */
export function storeDraft(conversationId: string | null, text: string): void {
  if (text === '') localStorage.removeItem(draftKey(conversationId));
  else localStorage.setItem(draftKey(conversationId), text);
}

/** Hands a question to the panel, which takes it as its seed when it opens. */
export const setAskSeed = (text: string) => sessionStorage.setItem(ASK_SEED_KEY, text);
/** The waiting seed, once. */
export function takeAskSeed(): string | null {
  const seed = sessionStorage.getItem(ASK_SEED_KEY);
  sessionStorage.removeItem(ASK_SEED_KEY);
  return seed;
}

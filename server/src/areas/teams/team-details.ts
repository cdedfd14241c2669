/** The rules for a team's handle, colour and description, checked before they are stored. */

/** 1–40 lowercase letters or digits, hyphens only between them. */
const HANDLE = /^[a-z0-9](?:[a-z0-9-]{0,38}[a-z0-9])?$/;
/** Words a mention already means something else by, so no team may take them. */
export const RESERVED_HANDLES: ReadonlySet<string> = new Set(['all', 'everyone', 'here', 'me', 'team', 'teams', 'admin', 'admins', 'owner', 'owners', 'channel']);
const COLOR = /^#[0-9a-fA-F]{6}$/;
export const DESCRIPTION_MAX = 2000;

/** Why a handle cannot be used (before the uniqueness check), or null when it can. */
export function handleProblem(handle: string): string | null {
  if (!HANDLE.test(handle) || handle.includes('--')) {
    return 'A handle is 1–40 lowercase letters or digits, with single hyphens only between them';
  }
  if (RESERVED_HANDLES.has(handle)) return `“${handle}” is reserved; choose another handle`;
  return null;
}

export function colorProblem(color: string): string | null {
  return COLOR.test(color) ? null : 'A colour is written as # and six hexadecimal digits, like #3b82f6';
}

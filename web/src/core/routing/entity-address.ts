// Addresses of the form zobrin://<type>/<id>, as the assistant writes them, mapped to in-app paths.

export type EntityAddress = { type: string; id: string };

const PATH_PREFIXES: Record<string, string> = {
  task: '/tasks/',
  goal: '/goals/',
  project: '/projects/',
  session: '/sessions/',
  document: '/documents/',
  user: '/members/',
  team: '/teams/',
  client: '/clients/',
  insight: '/insights/',
  thread: '/threads/',
  settings: '/settings/',
  conversation: '/ask/',
};

/** The type and id of a zobrin://<type>/<id> address, or null for any other link. */
export function parseEntityAddress(href: string): EntityAddress | null {
  const match = /^zobrin:\/\/([^/?#]+)\/(.+)$/.exec(href);
  return match ? { type: match[1], id: match[2] } : null;
}

/** The unprefixed in-app path of an entity, or null for a type the client does not know. */
export function entityPath({ type, id }: EntityAddress): string | null {
  if (type === 'plate') return '/';
  if (type === 'report') {
    // The id is a report tab, optionally followed by "?" and more query; only the tab is encoded.
    const split = id.indexOf('?');
    const tab = split === -1 ? id : id.slice(0, split);
    const more = split === -1 ? '' : id.slice(split + 1);
    return `/reports?tab=${encodeURIComponent(tab)}${more ? `&${more}` : ''}`;
  }
  const prefix = PATH_PREFIXES[type];
  return prefix ? prefix + encodeURIComponent(id) : null;
}

import type { Peer } from './use-live-document';

const initialsOf = (name: string) =>
  name
    .split(/\s+/)
    .filter(Boolean)
    .slice(0, 2)
    .map((part) => part[0]!.toUpperCase())
    .join('') || '?';

/** Other people editing now, each in their colour. */
export function PresenceAvatars({ peers }: { peers: Peer[] }) {
  if (peers.length === 0) return null;
  return (
    <span className="document-presence" aria-label={`Editing now: ${peers.map((peer) => peer.name).join(', ')}`}>
      <span className="document-presence__label">Editing now</span>
      {peers.map((peer) => (
        <span key={peer.clientId} className="document-presence__avatar" style={{ background: peer.color }} title={peer.name}>
          {initialsOf(peer.name)}
        </span>
      ))}
    </span>
  );
}

/** Collaborators: up to three initials, then "+n". */
export function CollaboratorInitials({ names }: { names: string[] }) {
  if (names.length === 0) return null;
  const shown = names.slice(0, 3);
  return (
    <span className="document-collaborators" aria-label={`Collaborators: ${names.join(', ')}`}>
      {shown.map((name) => (
        <span key={name} className="document-collaborators__initials" title={name}>
          {initialsOf(name)}
        </span>
      ))}
      {names.length > 3 && <span className="document-collaborators__more">+{names.length - 3}</span>}
    </span>
  );
}

/** The header both invitation pages open with. */
export function InviteHeader({ workspaceName }: { workspaceName: string }) {
  return (
    <div>
      <p className="auth-muted">You've been invited to join</p>
      <h1 style={{ fontSize: '1.625rem', fontFamily: 'var(--font-display)' }}>{workspaceName}</h1>
    </div>
  );
}

/** The message of a failed call, or `fallback` when it has none. */
export function failureMessage(error: unknown, fallback: string): string {
  return (error instanceof Error && error.message) || fallback;
}

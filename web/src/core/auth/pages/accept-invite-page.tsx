// Being built; the export name is the agreed seam.
export function AcceptInvitePage() {
  return null;
}

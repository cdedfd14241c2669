// Being built; the export name is the agreed seam.
export function InvitePendingPage() {
  return null;
}

// Being built; the export name is the agreed seam.
export function AuthCallbackPage() {
  return null;
}

// Being built; the export name is the agreed seam.
export function LoginPage() {
  return null;
}

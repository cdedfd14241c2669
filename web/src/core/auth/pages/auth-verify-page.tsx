// Being built; the export name is the agreed seam.
export function AuthVerifyPage() {
  return null;
}

// Being built; the export name is the agreed seam.
export function DesktopAuthPage() {
  return null;
}

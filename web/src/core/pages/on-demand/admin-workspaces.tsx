import { ComingSoonPage } from '../coming-soon-page';

// Loaded on demand; PLACEHOLDER until the feature's page takes this module's place.
export function AdminWorkspacesPage() {
  return <ComingSoonPage title="Workspaces" />;
}

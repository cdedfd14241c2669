import { ComingSoonPage } from '../coming-soon-page';

// Loaded on demand; PLACEHOLDER until the feature's page takes this module's place.
export function AdminLoginPage() {
  return <ComingSoonPage title="Operator sign-in" />;
}

// Loaded on demand: the operator console's System Overview.
export { AdminOverviewPage } from '../../../features/operator-console/admin-overview-page';

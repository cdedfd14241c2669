// Loaded on demand: pending workspace deletions.
export { AdminScheduledDeletionsPage } from '../../../features/operator-console/admin-scheduled-deletions-page';

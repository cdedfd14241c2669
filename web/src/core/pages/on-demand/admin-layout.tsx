// Loaded on demand: the operator console's frame.
export { AdminLayout } from '../../../features/operator-console/admin-layout';

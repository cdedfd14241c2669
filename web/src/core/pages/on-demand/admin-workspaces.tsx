// Loaded on demand: every workspace on the server.
export { AdminWorkspacesPage } from '../../../features/operator-console/admin-workspaces-page';

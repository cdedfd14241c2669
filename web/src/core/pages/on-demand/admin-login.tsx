// Loaded on demand: the operator console's passkey sign-in.
export { AdminLoginPage } from '../../../features/operator-console/admin-login-page';

// Loaded on demand.
export { NotificationSettingsPage } from '../../../features/settings-notifications/notification-settings-page';

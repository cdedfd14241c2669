// Loaded on demand.
export { ProfileSettingsPage } from '../../../features/settings-profile/profile-settings-page';

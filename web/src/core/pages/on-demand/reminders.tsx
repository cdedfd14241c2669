// Loaded on demand.
export { RemindersPage } from '../../../features/reminders/reminders-page';

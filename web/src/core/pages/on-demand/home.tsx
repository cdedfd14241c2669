// Loaded on demand: the Today page with the plate's drag-and-drop.
export { HomePage } from '../../../features/home/home-page';

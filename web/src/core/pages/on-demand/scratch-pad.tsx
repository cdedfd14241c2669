// Loaded on demand: the scratch pad that turns text into tasks.
export { ScratchPadPage } from '../../../features/scratch-pad/scratch-pad-page';

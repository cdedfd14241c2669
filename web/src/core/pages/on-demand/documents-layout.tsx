// Loaded on demand: the documents section's frame, with the folder explorer.
export { DocumentsLayout } from '../../../features/documents/documents-layout';

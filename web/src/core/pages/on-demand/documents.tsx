// Loaded on demand: the documents list.
export { DocumentsListPage as DocumentsPage } from '../../../features/documents/documents-list-page';

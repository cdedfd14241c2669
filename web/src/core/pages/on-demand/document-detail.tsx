// Loaded on demand: one document in the collaborative editor.
export { DocumentEditorPage as DocumentDetailPage } from '../../../features/documents/document-editor-page';

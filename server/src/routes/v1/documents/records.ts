import type { DocumentRow, DocumentSummaryRow } from '../../../areas/documents/documents-repository.js';
import type { FolderRow } from '../../../areas/documents/folders-repository.js';
import type { VersionRow } from '../../../areas/documents/versions-repository.js';

export function documentSummary(row: DocumentSummaryRow) {
  const { workspace_id: _workspace, created_by_actor_id: createdBy, pinned, archived, is_template: template, ...fields } = row;
  return { ...fields, created_by: createdBy, pinned: pinned === 1, archived: archived === 1, is_template: template === 1 };
}

/** One document; without its tree when the caller asks so (an editor about to receive it live). */
export function documentRecord(row: DocumentRow, collaborators: string[], withContent = true) {
  const { content, text_content: text, ...summary } = row;
  return {
    ...documentSummary(summary),
    ...(withContent ? { content: JSON.parse(content) as unknown } : {}),
    text_content: text,
    collaborators: collaborators.map((actorId) => ({ actor_id: actorId })),
  };
}

export function folderRecord(row: FolderRow) {
  return { folder_id: row.folder_id, name: row.name, parent_folder_id: row.parent_folder_id, position: row.position, created_at: row.created_at, updated_at: row.updated_at };
}

export function versionRecord(row: VersionRow) {
  const { content: _content, document_id: _document, created_by_actor_id: createdBy, ...fields } = row;
  return { ...fields, created_by: createdBy };
}

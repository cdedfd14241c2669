import { apiClient } from '../../core/api/api-client';

export interface DocumentSummary {
  document_id: string;
  title: string;
  version: number;
  word_count: number;
  folder_id: string | null;
  project_id: string | null;
  created_by: string;
  pinned: boolean;
  archived: boolean;
  is_template: boolean;
  created_at: string;
  updated_at: string;
}

/** One document without its tree: what an editor that receives the text live reads. */
export interface DocumentDetails extends DocumentSummary {
  text_content: string;
  collaborators: { actor_id: string }[];
}

export interface DocumentRecord extends DocumentDetails {
  content: unknown;
}

export interface FolderRecord {
  folder_id: string;
  name: string;
  parent_folder_id: string | null;
  position: number;
}

export interface VersionRecord {
  version_id: string;
  version_number: number;
  trigger: 'named' | 'timed' | 'edit_count' | 'pre_restore';
  label: string | null;
  title: string;
  text_preview: string;
  word_count: number;
  created_at: string;
}

export interface ProjectOption {
  project_id: string;
  name: string;
}

export interface MemberOption {
  actor_id: string;
  display_name: string | null;
  email: string | null;
}

export interface PlacementChanges {
  title?: string;
  pinned?: boolean;
  archived?: boolean;
  folder_id?: string | null;
}

type Data<T> = { data: T };

/** The documents section's server calls. */
export const documentsApi = {
  list: (query: { projectId?: string | null; archived: boolean }) => {
    const params = new URLSearchParams();
    if (query.projectId) params.set('project_id', query.projectId);
    if (!query.archived) params.set('archived', 'false');
    const search = params.toString();
    return apiClient.get<Data<DocumentSummary[]>>(`/documents${search ? `?${search}` : ''}`).then((reply) => reply.data);
  },
  get: (documentId: string) => apiClient.get<Data<DocumentRecord>>(`/documents/${documentId}`).then((reply) => reply.data),
  /** The document without its tree (which can be long): for an editor that gets it live, or for the version. */
  details: (documentId: string) => apiClient.get<Data<DocumentDetails>>(`/documents/${documentId}?content=false`).then((reply) => reply.data),
  create: (body: { title: string; project_id?: string | null; folder_id?: string | null }) =>
    apiClient.post<Data<DocumentRecord>>('/documents', body).then((reply) => reply.data),
  update: (documentId: string, changes: PlacementChanges) =>
    apiClient.patch<Data<DocumentRecord>>(`/documents/${documentId}`, changes).then((reply) => reply.data),
  saveContent: (documentId: string, body: { content: unknown; text_content: string; expected_version: number }) =>
    apiClient.patch<Data<DocumentRecord>>(`/documents/${documentId}`, body, { silent: true }).then((reply) => reply.data),
  remove: (documentId: string) => apiClient.delete(`/documents/${documentId}`),
  duplicate: (documentId: string, folderId?: string | null) =>
    apiClient.post<Data<DocumentRecord>>(`/documents/${documentId}/duplicate`, folderId === undefined ? {} : { folder_id: folderId }).then((reply) => reply.data),
  move: (documentId: string, folderId: string | null) =>
    apiClient.post<Data<DocumentRecord>>(`/documents/${documentId}/move`, { folder_id: folderId }).then((reply) => reply.data),
  folders: () => apiClient.get<Data<FolderRecord[]>>('/document-folders').then((reply) => reply.data),
  createFolder: (name: string, parentFolderId: string | null) =>
    apiClient.post<Data<FolderRecord>>('/document-folders', { name, parent_folder_id: parentFolderId }).then((reply) => reply.data),
  renameFolder: (folderId: string, name: string) => apiClient.patch<Data<FolderRecord>>(`/document-folders/${folderId}`, { name }).then((reply) => reply.data),
  /** Silent: the explorer shows a refused move (a cycle) in its own words. */
  moveFolder: (folderId: string, parentFolderId: string | null) =>
    apiClient.patch<Data<FolderRecord>>(`/document-folders/${folderId}`, { parent_folder_id: parentFolderId }, { silent: true }).then((reply) => reply.data),
  deleteFolder: (folderId: string) => apiClient.delete(`/document-folders/${folderId}`),
  versions: (documentId: string) => apiClient.get<Data<VersionRecord[]>>(`/documents/${documentId}/versions`).then((reply) => reply.data),
  saveVersion: (documentId: string, label: string) =>
    apiClient.post<Data<VersionRecord>>(`/documents/${documentId}/versions`, label ? { label } : {}, { silent: true }).then((reply) => reply.data),
  restoreVersion: (documentId: string, versionNumber: number) =>
    apiClient.post(`/documents/${documentId}/versions/${versionNumber}/restore`, {}, { silent: true }),
  syncTicket: (documentId: string) =>
    apiClient.post<Data<{ ticket: string }>>(`/documents/${documentId}/sync-ticket`, {}, { silent: true }).then((reply) => reply.data.ticket),
  projects: () => apiClient.get<Data<ProjectOption[]>>('/projects?archived=false').then((reply) => reply.data),
  members: () => apiClient.get<Data<MemberOption[]>>('/team/members').then((reply) => reply.data),
};

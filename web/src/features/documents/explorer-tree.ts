import type { DocumentSummary, FolderRecord } from './documents-api';

export const DOCUMENT_DRAG_TYPE = 'application/x-zobrin-document';
export const FOLDER_DRAG_TYPE = 'application/x-zobrin-folder';
export const FOLDER_CYCLE_MESSAGE = "Can't move: that would create a folder cycle.";

export interface FolderNode {
  folder: FolderRecord;
  children: FolderNode[];
  documents: DocumentSummary[];
}

export interface ExplorerTree {
  roots: FolderNode[];
  rootDocuments: DocumentSummary[];
}

const byPositionThenName = (a: FolderRecord, b: FolderRecord) => a.position - b.position || a.name.localeCompare(b.name);
export const documentTitle = (document: { title: string }) => document.title.trim() || 'Untitled';
const byTitle = (a: DocumentSummary, b: DocumentSummary) => documentTitle(a).localeCompare(documentTitle(b));

/** Folders as a tree (a folder whose parent is missing is a root) with each document in its folder. */
export function buildTree(folders: FolderRecord[], documents: DocumentSummary[]): ExplorerTree {
  const nodes = new Map(folders.map((folder) => [folder.folder_id, { folder, children: [], documents: [] } as FolderNode]));
  const roots: FolderNode[] = [];
  for (const folder of [...folders].sort(byPositionThenName)) {
    const node = nodes.get(folder.folder_id)!;
    const parent = folder.parent_folder_id ? nodes.get(folder.parent_folder_id) : undefined;
    (parent ? parent.children : roots).push(node);
  }
  const rootDocuments: DocumentSummary[] = [];
  for (const document of [...documents].sort(byTitle)) {
    const folder = document.folder_id ? nodes.get(document.folder_id) : undefined;
    (folder ? folder.documents : rootDocuments).push(document);
  }
  return { roots, rootDocuments };
}

/** The folder and every folder above it (those to expand to show it). */
export function selfAndAncestors(folders: FolderRecord[], folderId: string | null): string[] {
  const parents = new Map(folders.map((folder) => [folder.folder_id, folder.parent_folder_id]));
  const chain: string[] = [];
  let current = folderId;
  while (current && parents.has(current) && !chain.includes(current)) {
    chain.push(current);
    current = parents.get(current) ?? null;
  }
  return chain;
}

/** What a drop does: a document or folder dropped on a folder, or on "All documents" (target null). */
export type DropAction =
  | { kind: 'move-document'; documentId: string; folderId: string | null }
  | { kind: 'move-folder'; folderId: string; parentFolderId: string | null }
  | { kind: 'refuse-cycle' }
  | { kind: 'none' };

/** The drag data a drop carries, by type. */
export interface DragPayload {
  getData(type: string): string;
  types: readonly string[];
}

export function dropAction(payload: DragPayload, target: string | null, folders: FolderRecord[]): DropAction {
  if (payload.types.includes(DOCUMENT_DRAG_TYPE)) {
    const documentId = payload.getData(DOCUMENT_DRAG_TYPE);
    return documentId ? { kind: 'move-document', documentId, folderId: target } : { kind: 'none' };
  }
  if (payload.types.includes(FOLDER_DRAG_TYPE)) {
    const folderId = payload.getData(FOLDER_DRAG_TYPE);
    if (!folderId || folderId === target) return { kind: 'none' };
    // The server refuses it too; saying so here spares the round trip.
    if (target !== null && selfAndAncestors(folders, target).includes(folderId)) return { kind: 'refuse-cycle' };
    return { kind: 'move-folder', folderId, parentFolderId: target };
  }
  return { kind: 'none' };
}

/** True while a drag carries something the explorer accepts. */
export const acceptsDrag = (types: readonly string[]) => types.includes(DOCUMENT_DRAG_TYPE) || types.includes(FOLDER_DRAG_TYPE);

import { describe, expect, it } from 'vitest';
import type { DocumentSummary, FolderRecord } from './documents-api';
import { buildTree, DOCUMENT_DRAG_TYPE, dropAction, FOLDER_DRAG_TYPE, selfAndAncestors } from './explorer-tree';

const folder = (folder_id: string, name: string, parent_folder_id: string | null = null, position = 0): FolderRecord => ({ folder_id, name, parent_folder_id, position });
const makeDocument = (document_id: string, title: string, folder_id: string | null): DocumentSummary => ({
  document_id,
  title,
  folder_id,
  version: 1,
  word_count: 0,
  project_id: null,
  created_by: 'act_1',
  pinned: false,
  archived: false,
  is_template: false,
  created_at: '2026-01-01T00:00:00.000Z',
  updated_at: '2026-01-01T00:00:00.000Z',
});
const drag = (type: string, id: string) => ({ types: [type], getData: (asked: string) => (asked === type ? id : '') });

// top ─ middle ─ bottom; a lone folder whose parent is gone is a root.
const FOLDERS = [folder('bottom', 'Bottom', 'middle'), folder('top', 'Top', null, 1), folder('middle', 'Middle', 'top'), folder('orphan', 'Orphan', 'gone', 0)];

describe('buildTree', () => {
  it('nests folders by parent, sorts by position then name, and places documents by title', () => {
    const tree = buildTree(FOLDERS, [makeDocument('d2', 'Zeta', 'middle'), makeDocument('d1', '', 'middle'), makeDocument('d3', 'Root doc', null), makeDocument('d4', 'Lost', 'nowhere')]);
    expect(tree.roots.map((node) => node.folder.folder_id)).toEqual(['orphan', 'top']);
    const middle = tree.roots[1]!.children[0]!;
    expect(middle.children.map((node) => node.folder.folder_id)).toEqual(['bottom']);
    expect(middle.documents.map((document) => document.document_id)).toEqual(['d1', 'd2']);
    expect(tree.rootDocuments.map((document) => document.document_id)).toEqual(['d4', 'd3']);
  });

  it('expands a chosen folder with every folder above it', () => {
    expect(selfAndAncestors(FOLDERS, 'bottom')).toEqual(['bottom', 'middle', 'top']);
    expect(selfAndAncestors(FOLDERS, null)).toEqual([]);
  });
});

describe('dropAction', () => {
  it.each([
    ['a document on a folder', drag(DOCUMENT_DRAG_TYPE, 'd1'), 'middle', { kind: 'move-document', documentId: 'd1', folderId: 'middle' }],
    ['a document on "All documents"', drag(DOCUMENT_DRAG_TYPE, 'd1'), null, { kind: 'move-document', documentId: 'd1', folderId: null }],
    ['a folder on another folder', drag(FOLDER_DRAG_TYPE, 'orphan'), 'top', { kind: 'move-folder', folderId: 'orphan', parentFolderId: 'top' }],
    ['a folder on "All documents"', drag(FOLDER_DRAG_TYPE, 'middle'), null, { kind: 'move-folder', folderId: 'middle', parentFolderId: null }],
    ['a folder on itself', drag(FOLDER_DRAG_TYPE, 'top'), 'top', { kind: 'none' }],
    ['a folder on its own sub-folder', drag(FOLDER_DRAG_TYPE, 'top'), 'bottom', { kind: 'refuse-cycle' }],
    ['something else entirely', drag('text/plain', 'hello'), 'top', { kind: 'none' }],
  ])('%s', (_case, payload, target, expected) => {
    expect(dropAction(payload, target, FOLDERS)).toEqual(expected);
  });
});

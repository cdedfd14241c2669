import * as Y from 'yjs';
import { type Clock, isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { badRequest, conflict, found } from '../../infra/errors.js';
import { type AuditRepository, changedFields } from '../audit/audit-repository.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { DocumentFilter, DocumentRow, DocumentsRepository, DocumentSummaryRow, PlacementChanges } from './documents-repository.js';
import type { FolderRow, FoldersRepository } from './folders-repository.js';
import type { LiveRooms } from './live-rooms.js';
import { EMPTY_CONTENT, fragmentToContent, type RichNode, replaceFragment } from './rich-text.js';
import type { VersionRow, VersionsRepository, VersionTrigger } from './versions-repository.js';

/** Edits since the last version after which the server saves one by itself. */
export const EDIT_COUNT_VERSION_EVERY = 500;
/** A document edited since its last version gets an automatic one once that version is this old. */
export const TIMED_VERSION_AFTER_MS = 10 * 60 * 1000;

export const FOLDER_CYCLE_MESSAGE = "Can't move: that would create a folder cycle.";
const TEXT_PREVIEW_LENGTH = 200;

export interface DocumentsDeps {
  db: Db;
  clock: Clock;
  documents: DocumentsRepository;
  folders: FoldersRepository;
  versions: VersionsRepository;
  rooms: LiveRooms;
  audit: AuditRepository;
}

export interface ContentSave {
  content: RichNode;
  expected_version?: number;
}

const titleOrUntitled = (title: string | undefined | null) => title?.trim() || 'Untitled';

/** Folders, documents, their versions and saves made without the live connection. */
export class DocumentsService {
  constructor(private readonly deps: DocumentsDeps) {}

  private now(): string {
    return isoAt(this.deps.clock.now());
  }

  // Folders

  listFolders(member: MemberRow): FolderRow[] {
    return this.deps.folders.list(member.workspace_id);
  }

  private folder(member: MemberRow, folderId: string): FolderRow {
    return found(this.deps.folders.find(member.workspace_id, folderId), 'Folder');
  }

  /** A folder id from input: null for the root, else a folder of the caller's workspace (400 otherwise). */
  private destination(member: MemberRow, folderId: string | null | undefined): string | null {
    if (folderId === null || folderId === undefined) return null;
    if (!this.deps.folders.find(member.workspace_id, folderId)) throw badRequest('That folder does not exist');
    return folderId;
  }

  createFolder(member: MemberRow, input: { name: string; parent_folder_id?: string | null }): FolderRow {
    const name = input.name.trim();
    if (name === '') throw badRequest('Name must not be blank');
    return this.deps.folders.create({
      workspace_id: member.workspace_id,
      name,
      parent_folder_id: this.destination(member, input.parent_folder_id),
      created_by_actor_id: member.actor_id,
      now: this.now(),
    });
  }

  updateFolder(member: MemberRow, folderId: string, input: { name?: string; parent_folder_id?: string | null }): FolderRow {
    const folder = this.folder(member, folderId);
    if (input.name !== undefined) {
      const name = input.name.trim();
      if (name === '') throw badRequest('Name must not be blank');
      this.deps.folders.rename(folder.folder_id, name, this.now());
    }
    if (input.parent_folder_id !== undefined) {
      const parent = this.destination(member, input.parent_folder_id);
      if (parent !== null && this.deps.folders.wouldCycle(member.workspace_id, folder.folder_id, parent)) {
        throw conflict('FOLDER_CYCLE', FOLDER_CYCLE_MESSAGE);
      }
      this.deps.folders.reparent(folder.folder_id, parent, this.now());
    }
    return this.folder(member, folderId);
  }

  deleteFolder(member: MemberRow, folderId: string): void {
    this.deps.folders.remove(this.folder(member, folderId), this.now());
  }

  // Documents

  list(member: MemberRow, filter: DocumentFilter): DocumentSummaryRow[] {
    return this.deps.documents.list(member.workspace_id, filter);
  }

  /** The document with its latest words, or 404 outside the caller's workspace. */
  get(member: MemberRow, documentId: string): DocumentRow {
    this.deps.rooms.flush(documentId);
    return found(this.deps.documents.find(member.workspace_id, documentId), 'Document');
  }

  collaborators(documentId: string): string[] {
    return this.deps.documents.collaborators(documentId);
  }

  private record(member: MemberRow, action: string, documentId: string, details: { changes?: Record<string, unknown>; metadata?: Record<string, unknown> }, now: string): void {
    this.deps.audit.record({ workspaceId: member.workspace_id, actorId: member.actor_id, action, entityType: 'document', entityId: documentId, ...details }, now);
  }

  create(member: MemberRow, input: { title?: string; project_id?: string | null; folder_id?: string | null }): DocumentRow {
    const now = this.now();
    const documentId = this.deps.db.transaction(() => {
      const id = this.insertNew(member, input, now);
      this.record(member, 'create', id, { changes: { title: { old: null, new: titleOrUntitled(input.title) } } }, now);
      return id;
    })();
    return this.get(member, documentId);
  }

  private insertNew(member: MemberRow, input: { title?: string; project_id?: string | null; folder_id?: string | null }, now: string): string {
    return this.deps.documents.insert({
      workspace_id: member.workspace_id,
      title: titleOrUntitled(input.title),
      content: JSON.stringify(EMPTY_CONTENT),
      text_content: '',
      word_count: 0,
      folder_id: this.destination(member, input.folder_id),
      project_id: input.project_id ?? null,
      created_by_actor_id: member.actor_id,
      yjs_state: null,
      now,
    });
  }

  /**
   * Title, placement, and the content save made without the live connection: with `expected_version`, a
   * document changed since that version answers 409 and keeps its text.
   */
  update(member: MemberRow, documentId: string, changes: PlacementChanges & Partial<ContentSave>): DocumentRow {
    const document = this.get(member, documentId);
    if (changes.expected_version !== undefined && changes.expected_version !== document.version) {
      throw conflict('VERSION_CONFLICT', 'This document was updated elsewhere. Reload it to see the latest version.');
    }
    const now = this.now();
    this.deps.db.transaction(() => {
      if (changes.title !== undefined && titleOrUntitled(changes.title) !== document.title) {
        this.deps.documents.retitle(documentId, titleOrUntitled(changes.title), now);
      }
      const { title: _title, content: _content, expected_version: _expected, ...placement } = changes;
      if (placement.folder_id !== undefined) placement.folder_id = this.destination(member, placement.folder_id);
      this.deps.documents.place(documentId, placement, now);
      const after = this.deps.documents.find(member.workspace_id, documentId)!;
      const fieldChanges = changedFields(document, after, ['title', ...Object.keys(placement)]);
      // Archiving (or bringing back) is its own action; a content save is noted without the words.
      const action = fieldChanges.archived ? (after.archived ? 'archive' : 'unarchive') : 'update';
      if (Object.keys(fieldChanges).length > 0 || changes.content) {
        this.record(member, action, documentId, { changes: fieldChanges, ...(changes.content ? { metadata: { content_replaced: true } } : {}) }, now);
      }
    })();
    if (changes.content) this.replaceContent(documentId, member.actor_id, changes.content);
    return this.get(member, documentId);
  }

  private replaceContent(documentId: string, actorId: string, content: RichNode): void {
    this.deps.rooms.edit(documentId, actorId, (doc, origin) => replaceFragment(doc, content, origin));
  }

  remove(member: MemberRow, documentId: string): void {
    const document = this.get(member, documentId);
    this.deps.rooms.close(documentId, 4004, 'This document was deleted');
    const now = this.now();
    this.deps.db.transaction(() => {
      this.deps.documents.remove(document.document_id);
      this.record(member, 'delete', document.document_id, { changes: { title: { old: document.title, new: null } } }, now);
    })();
  }

  duplicate(member: MemberRow, documentId: string, folderId: string | null | undefined): DocumentRow {
    const source = this.get(member, documentId);
    const now = this.now();
    const copyId = this.deps.db.transaction(() => {
      const id = this.insertCopy(member, source, folderId, now);
      this.record(member, 'create', id, { changes: { title: { old: null, new: `${source.title} (copy)` } }, metadata: { copied_from: source.document_id } }, now);
      return id;
    })();
    return this.get(member, copyId);
  }

  private insertCopy(member: MemberRow, source: DocumentRow, folderId: string | null | undefined, now: string): string {
    return this.deps.documents.insert({
      workspace_id: member.workspace_id,
      title: `${source.title} (copy)`,
      content: source.content,
      text_content: source.text_content,
      word_count: source.word_count,
      folder_id: folderId === undefined ? source.folder_id : this.destination(member, folderId),
      project_id: source.project_id,
      created_by_actor_id: member.actor_id,
      yjs_state: Buffer.from(this.copyState(source.document_id)),
      now,
    });
  }

  /** The source's text as a fresh shared document, so the copy's edits never merge with the original's history. */
  private copyState(documentId: string): Uint8Array {
    const source = new Y.Doc();
    Y.applyUpdate(source, this.deps.rooms.state(documentId));
    const copy = new Y.Doc();
    replaceFragment(copy, fragmentToContent(source), null);
    return Y.encodeStateAsUpdate(copy);
  }

  move(member: MemberRow, documentId: string, folderId: string | null): DocumentRow {
    return this.update(member, documentId, { folder_id: folderId });
  }

  // Versions

  versions(member: MemberRow, documentId: string): VersionRow[] {
    this.get(member, documentId);
    return this.deps.versions.list(documentId);
  }

  saveVersion(member: MemberRow, documentId: string, label: string | null | undefined): VersionRow {
    this.get(member, documentId);
    return this.snapshot(documentId, 'named', label?.trim() || null, member.actor_id);
  }

  private snapshot(documentId: string, trigger: VersionTrigger, label: string | null, actorId: string | null): VersionRow {
    this.deps.rooms.flush(documentId);
    const document = found(this.deps.documents.findAnywhere(documentId), 'Document');
    return this.deps.versions.insert({
      document_id: documentId,
      trigger,
      label,
      title: document.title,
      content: document.content,
      text_preview: document.text_content.slice(0, TEXT_PREVIEW_LENGTH),
      word_count: document.word_count,
      created_by_actor_id: actorId,
      created_at: this.now(),
    });
  }

  /** Puts an earlier version back, after saving the current state as a "pre_restore" version. */
  restore(member: MemberRow, documentId: string, versionNumber: number): { document: DocumentRow; backup: VersionRow } {
    this.get(member, documentId);
    const version = found(this.deps.versions.find(documentId, versionNumber), 'Version');
    const backup = this.snapshot(documentId, 'pre_restore', `Before restoring v${version.version_number}`, member.actor_id);
    const content = JSON.parse(version.content) as RichNode;
    this.replaceContent(documentId, member.actor_id, content);
    if (version.title !== found(this.deps.documents.findAnywhere(documentId), 'Document').title) {
      this.deps.documents.retitle(documentId, version.title, this.now());
    }
    return { document: this.get(member, documentId), backup };
  }

  /** After each live edit: a version every EDIT_COUNT_VERSION_EVERY edits. */
  edited(documentId: string, editsSinceVersion: number): void {
    if (editsSinceVersion >= EDIT_COUNT_VERSION_EVERY) this.snapshot(documentId, 'edit_count', null, null);
  }

  /** Periodically: a version of every document edited since a version older than TIMED_VERSION_AFTER_MS. */
  takeTimedVersions(): number {
    const due = this.deps.versions.editedSince(isoAt(this.deps.clock.now() - TIMED_VERSION_AFTER_MS));
    for (const documentId of due) this.snapshot(documentId, 'timed', null, null);
    return due.length;
  }

  /** The stored text for the task extractor. */
  textOf(member: MemberRow, documentId: string): string {
    return this.get(member, documentId).text_content;
  }
}


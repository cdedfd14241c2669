import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { TIMED_VERSION_AFTER_MS } from '../../../areas/documents/documents-service.js';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
let me: Tokens;
beforeAll(async () => {
  t = await startTestApp();
  me = await t.signIn('documents@example.com');
});
afterAll(() => t.close());

const call = (method: 'GET' | 'POST' | 'PATCH' | 'DELETE', url: string, body?: unknown, tokens = me) =>
  t.call(method, `/v1${url}`, { token: tokens.access_token, ...(body !== undefined ? { body } : {}) });

const paragraphs = (...lines: string[]) => ({ type: 'doc', content: lines.map((text) => ({ type: 'paragraph', content: [{ type: 'text', text }] })) });

async function folder(name: string, parent: string | null = null): Promise<string> {
  const reply = await call('POST', '/document-folders', { name, parent_folder_id: parent });
  expect(reply.status).toBe(201);
  return reply.json.data.folder_id;
}

async function newDocument(body: Record<string, unknown> = {}): Promise<any> {
  const reply = await call('POST', '/documents', body);
  expect(reply.status).toBe(201);
  return reply.json.data;
}

async function save(documentId: string, content: unknown, expectedVersion: number) {
  return call('PATCH', `/documents/${documentId}`, { content, text_content: 'ignored', expected_version: expectedVersion });
}

describe('document folders', () => {
  it('refuses to move a folder under itself or one of its sub-folders, and changes nothing', async () => {
    const top = await folder('Top');
    const middle = await folder('Middle', top);
    const bottom = await folder('Bottom', middle);
    for (const target of [top, middle, bottom]) {
      const reply = await call('PATCH', `/document-folders/${top}`, { parent_folder_id: target });
      expect(reply.status).toBe(409);
      expect(reply.json.error).toEqual({ code: 'FOLDER_CYCLE', message: "Can't move: that would create a folder cycle." });
    }
    const listed = (await call('GET', '/document-folders')).json.data;
    expect(listed.find((row: any) => row.folder_id === top).parent_folder_id).toBeNull();
    expect((await call('PATCH', `/document-folders/${bottom}`, { parent_folder_id: top })).json.data.parent_folder_id).toBe(top);
  });

  it('deletes a folder: its documents move to the root and its sub-folders to its parent', async () => {
    const parent = await folder('Parent');
    const doomed = await folder('Doomed', parent);
    const child = await folder('Child', doomed);
    const inside = await newDocument({ title: 'Inside', folder_id: doomed });
    expect((await call('DELETE', `/document-folders/${doomed}`)).status).toBe(204);
    const folders = (await call('GET', '/document-folders')).json.data;
    expect(folders.map((row: any) => row.folder_id)).not.toContain(doomed);
    expect(folders.find((row: any) => row.folder_id === child).parent_folder_id).toBe(parent);
    expect((await call('GET', `/documents/${inside.document_id}`)).json.data.folder_id).toBeNull();
  });

  it('refuses a blank name, a parent from nowhere, and another workspace’s folder', async () => {
    expect((await call('POST', '/document-folders', { name: '   ' })).status).toBe(400);
    expect((await call('POST', '/document-folders', { name: 'X', parent_folder_id: 'fld_missing' })).status).toBe(400);
    const theirs = (await call('POST', '/document-folders', { name: 'Theirs' }, await t.signIn('folders-other@example.com'))).json.data.folder_id;
    expect((await call('PATCH', `/document-folders/${theirs}`, { name: 'Mine' })).status).toBe(404);
  });
});

describe('documents', () => {
  it('creates "Untitled" documents, lists them pinned first, and filters by project and archive', async () => {
    const project = (await call('POST', '/projects', { name: 'Docs project' })).json.data.project_id;
    const plain = await newDocument({ title: '  ' });
    expect(plain).toMatchObject({ title: 'Untitled', version: 1, word_count: 0, pinned: false, archived: false, created_by: me.actor_id, collaborators: [] });
    const inProject = await newDocument({ title: 'Launch plan', project_id: project });
    await call('PATCH', `/documents/${plain.document_id}`, { pinned: true });
    const archived = await newDocument({ title: 'Old' });
    await call('PATCH', `/documents/${archived.document_id}`, { archived: true });

    const live = (await call('GET', '/documents?archived=false')).json.data.map((row: any) => row.document_id);
    expect(live[0]).toBe(plain.document_id);
    expect(live).toContain(inProject.document_id);
    expect(live).not.toContain(archived.document_id);
    expect((await call('GET', `/documents?project_id=${project}&archived=false`)).json.data.map((row: any) => row.title)).toEqual(['Launch plan']);
  });

  it('raises the version with each saved change and answers 409 to a save made against an older one', async () => {
    const document = await newDocument({ title: 'Versioned' });
    const first = await save(document.document_id, paragraphs('one two three'), 1);
    expect(first.status).toBe(200);
    expect(first.json.data).toMatchObject({ version: 2, text_content: 'one two three', word_count: 3 });
    const stale = await save(document.document_id, paragraphs('lost'), 1);
    expect(stale.status).toBe(409);
    expect(stale.json.error.code).toBe('VERSION_CONFLICT');
    expect((await call('GET', `/documents/${document.document_id}`)).json.data.text_content).toBe('one two three');
    const retitled = await call('PATCH', `/documents/${document.document_id}`, { title: 'Renamed' });
    expect(retitled.json.data.version).toBe(3);
    expect((await call('PATCH', `/documents/${document.document_id}`, { pinned: true })).json.data.version).toBe(3);
  });

  it('leaves the tree out of a read that asks for content=false, and keeps everything else', async () => {
    const document = await newDocument({ title: 'Long read' });
    expect((await save(document.document_id, paragraphs('kept words'), 1)).status).toBe(200);
    const full = (await call('GET', `/documents/${document.document_id}`)).json.data;
    const light = (await call('GET', `/documents/${document.document_id}?content=false`)).json.data;
    expect(full.content).toEqual(paragraphs('kept words'));
    expect(light).not.toHaveProperty('content');
    const { content: _tree, ...rest } = full;
    expect(light).toEqual(rest);
    expect((await call('GET', `/documents/${document.document_id}?content=nope`)).status).toBe(400);
  });

  it('refuses content that is not a document tree', async () => {
    const document = await newDocument();
    for (const content of [{ type: 'paragraph' }, { type: 'doc', content: 'text' }, { type: 'doc', content: [{ text: 'x' }] }]) {
      const reply = await call('PATCH', `/documents/${document.document_id}`, { content });
      expect(reply.status).toBe(400);
      expect(reply.json.error.message).toMatch(/document tree/);
    }
  });

  it('duplicates with the text into a chosen folder, moves, and deletes', async () => {
    const target = await folder('Copies');
    const source = await newDocument({ title: 'Source' });
    await save(source.document_id, paragraphs('Keep this'), 1);
    const copy = await call('POST', `/documents/${source.document_id}/duplicate`, { folder_id: target });
    expect(copy.status).toBe(201);
    expect(copy.json.data).toMatchObject({ title: 'Source (copy)', folder_id: target, text_content: 'Keep this' });
    expect((await call('POST', `/documents/${source.document_id}/move`, { folder_id: target })).json.data.folder_id).toBe(target);
    expect((await call('POST', `/documents/${source.document_id}/move`, { folder_id: 'fld_nowhere' })).status).toBe(400);
    expect((await call('DELETE', `/documents/${source.document_id}`)).status).toBe(204);
    expect((await call('GET', `/documents/${source.document_id}`)).status).toBe(404);
    expect((await call('GET', `/documents/${copy.json.data.document_id}`)).json.data.text_content).toBe('Keep this');
  });

  it('keeps documents inside their workspace', async () => {
    const document = await newDocument({ title: 'Private' });
    const stranger = await t.signIn('documents-stranger@example.com');
    expect((await call('GET', `/documents/${document.document_id}`, undefined, stranger)).status).toBe(404);
    expect((await call('PATCH', `/documents/${document.document_id}`, { title: 'Mine' }, stranger)).status).toBe(404);
    expect((await call('GET', '/documents', undefined, stranger)).json.data).toEqual([]);
  });
});

describe('document versions', () => {
  it('restores a named version after saving the current state as a pre-restore version', async () => {
    const document = await newDocument({ title: 'History' });
    await save(document.document_id, paragraphs('first draft'), 1);
    const named = await call('POST', `/documents/${document.document_id}/versions`, { label: 'Before reorg' });
    expect(named.status).toBe(201);
    expect(named.json.data).toMatchObject({ version_number: 1, trigger: 'named', label: 'Before reorg', title: 'History', text_preview: 'first draft', word_count: 2 });
    await save(document.document_id, paragraphs('rewritten completely'), 2);

    const restored = await call('POST', `/documents/${document.document_id}/versions/1/restore`);
    expect(restored.status).toBe(200);
    expect(restored.json.data.document.text_content).toBe('first draft');
    expect(restored.json.data.backup_version).toMatchObject({ version_number: 2, trigger: 'pre_restore', text_preview: 'rewritten completely' });
    const versions = (await call('GET', `/documents/${document.document_id}/versions`)).json.data;
    expect(versions.map((version: any) => [version.version_number, version.trigger])).toEqual([[2, 'pre_restore'], [1, 'named']]);
    expect((await call('POST', `/documents/${document.document_id}/versions/9/restore`)).status).toBe(404);
  });

  it('takes a timed version of a document edited since its last version once that is old enough', async () => {
    const document = await newDocument({ title: 'Timed' });
    await save(document.document_id, paragraphs('edited'), 1);
    t.clock.advance(TIMED_VERSION_AFTER_MS);
    expect(t.app.services.documentsService.takeTimedVersions()).toBeGreaterThanOrEqual(1);
    const versions = (await call('GET', `/documents/${document.document_id}/versions`)).json.data;
    expect(versions).toHaveLength(1);
    expect(versions[0]).toMatchObject({ trigger: 'timed', text_preview: 'edited' });
    // Nothing edited since: no second version.
    t.clock.advance(TIMED_VERSION_AFTER_MS);
    t.app.services.documentsService.takeTimedVersions();
    me = await t.signIn('documents@example.com');
    expect((await call('GET', `/documents/${document.document_id}/versions`)).json.data).toHaveLength(1);
  });
});

describe('POST /documents/{id}/extract-tasks', () => {
  it('proposes tasks from the document text with the passage each came from', async () => {
    const document = await newDocument({ title: 'Notes' });
    await save(document.document_id, paragraphs('- Write the launch email (30 min)', '- Review the budget'), 1);
    const reply = await call('POST', `/documents/${document.document_id}/extract-tasks`);
    expect(reply.status).toBe(200);
    expect(reply.json.data.tasks.map((task: any) => task.title)).toEqual(['Write the launch email', 'Review the budget']);
    expect(reply.json.data.tasks[0]).toMatchObject({ estimated_minutes: 30 });
    expect(reply.json.data.tasks[0].source_snippet).toContain('launch email');
    expect(typeof reply.json.data.assistant_message).toBe('string');
  });
});

describe('comments anchored to a passage of a document', () => {
  it('keep the quoted text and where it stood', async () => {
    const document = await newDocument({ title: 'Commented' });
    const posted = await call('POST', '/comments', { entity_type: 'document', entity_id: document.document_id, content: 'Why?', anchor: { from: 3, to: 8, text: 'hello' } });
    expect(posted.status).toBe(201);
    const listed = (await call('GET', `/comments?entity_type=document&entity_id=${document.document_id}`)).json.data;
    expect(listed[0].anchor).toEqual({ text: 'hello', from: 3, to: 8 });
    expect((await call('POST', '/comments', { entity_type: 'document', entity_id: document.document_id, content: 'x', anchor: { from: -1, text: 'a' } })).status).toBe(400);
  });
});

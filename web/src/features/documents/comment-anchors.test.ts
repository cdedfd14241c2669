import { Schema } from '@tiptap/pm/model';
import { EditorState, type Transaction } from '@tiptap/pm/state';
import type { Editor } from '@tiptap/react';
import { describe, expect, it } from 'vitest';
import { type CommentAnchor, commentAnchorsPlugin, locateAnchor, showCommentAnchors } from './comment-anchors';

const schema = new Schema({
  nodes: { doc: { content: 'block+' }, paragraph: { group: 'block', content: 'text*' }, text: {} },
});
const paragraphs = (...texts: string[]) => schema.node('doc', null, texts.map((text) => schema.node('paragraph', null, text ? [schema.text(text)] : [])));

/** An editor state carrying the anchors plugin, with the anchors shown, as the page does it. */
function stateWith(doc: ReturnType<typeof paragraphs>, anchors: CommentAnchor[]) {
  const plugin = commentAnchorsPlugin();
  let state = EditorState.create({ doc, plugins: [plugin] });
  const editor = { get state() { return state; }, view: { dispatch: (tr: Transaction) => (state = state.apply(tr)) } };
  showCommentAnchors(editor as unknown as Editor, anchors);
  const highlighted = () =>
    plugin
      .getState(state)!
      .decorations.find()
      .map(({ from, to }) => ({ from, to }))
      .sort((a, b) => a.from - b.from);
  return { edit: (change: (tr: Transaction) => Transaction) => (state = state.apply(change(state.tr))), highlighted, doc: () => state.doc };
}

// "Ship the beta" sits at 1..14 of the first paragraph; the second paragraph's text starts at 20.
const quoted: CommentAnchor = { commentId: 'c1', from: 1, to: 14, text: 'Ship the beta' };

describe('comment anchors followed through edits', () => {
  it.each([
    { name: 'typing before the passage moves it', edit: (tr: Transaction) => tr.insertText('Now: ', 1), expected: [{ from: 6, to: 19 }] },
    { name: 'typing in another block leaves it', edit: (tr: Transaction) => tr.insertText('Monday ', 20), expected: [{ from: 1, to: 14 }] },
    { name: 'editing inside the passage loses it', edit: (tr: Transaction) => tr.insertText('X', 5), expected: [] },
    { name: 'deleting its block loses it', edit: (tr: Transaction) => tr.delete(0, 19), expected: [] },
    {
      name: 'an edited passage is found again in another block',
      start: ['Ship the beta now', 'later: Ship the beta'],
      edit: (tr: Transaction) => tr.insertText('X', 5),
      expected: [{ from: 28, to: 41 }],
    },
    {
      name: 'a lost passage comes back when typed again',
      start: ['Ship the bet', 'Friday'],
      edit: (tr: Transaction) => tr.insertText('a', 13),
      expected: [{ from: 1, to: 14 }],
    },
    {
      name: 'a nearer occurrence typed in is preferred',
      start: ['Intro', 'Ship the beta'],
      anchor: { ...quoted, from: 1 },
      edit: (tr: Transaction) => tr.insertText('Ship the beta', 1),
      expected: [{ from: 1, to: 14 }],
    },
  ])('$name', ({ start = ['Ship the beta now', 'Friday'], anchor = quoted, edit, expected }) => {
    const editor = stateWith(paragraphs(...start), [anchor]);
    editor.edit(edit);
    expect(editor.highlighted()).toEqual(expected);
    // The same answer as reading the whole document afresh.
    const afresh = locateAnchor(editor.doc(), anchor);
    expect(editor.highlighted()).toEqual(afresh ? [afresh] : []);
  });

  it('follows many keystrokes as a full read would', () => {
    const anchors: CommentAnchor[] = [quoted, { commentId: 'c2', from: 30, to: 36, text: 'Friday' }];
    const editor = stateWith(paragraphs('Ship the beta now', 'Friday', 'notes'), anchors);
    const typed = 'Ship the beta on Friday';
    for (let index = 0; index < typed.length; index += 1) editor.edit((tr) => tr.insertText(typed[index]!, 29 + index));
    editor.edit((tr) => tr.delete(2, 4));
    const afresh = anchors.map((anchor) => locateAnchor(editor.doc(), anchor)!).sort((a, b) => a.from - b.from);
    expect(afresh).toHaveLength(2);
    expect(editor.highlighted()).toEqual(afresh);
  });
});

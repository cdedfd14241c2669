import { Schema } from '@tiptap/pm/model';
import { EditorState, TextSelection, type Transaction } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { describe, expect, it } from 'vitest';
import { typedTextInput } from './caret-after-typing';

const schema = new Schema({ nodes: { doc: { content: 'block+' }, paragraph: { group: 'block', content: 'text*' }, text: {} } });

/** "Ship it." then an empty paragraph (its inside at 10), the caret at `caret`; a view that applies what is dispatched. */
function viewAt(caret: number, composing = false) {
  const doc = schema.node('doc', null, [schema.node('paragraph', null, [schema.text('Ship it.')]), schema.node('paragraph')]);
  let state = EditorState.create({ doc, selection: TextSelection.create(doc, caret) });
  const view = { get state() { return state; }, composing, dispatch: (tr: Transaction) => (state = state.apply(tr)) };
  return view as unknown as EditorView & { state: EditorState };
}

/** The browser's own insertion, with the caret where the browser reported it. */
const insertion = (view: EditorView, from: number, to: number, text: string, reportedCaret: number) => () => {
  const tr = view.state.tr.insertText(text, from, to);
  return tr.setSelection(TextSelection.create(tr.doc, reportedCaret));
};

describe('typed text input', () => {
  it.each([
    { case: 'caret reported before the typed letter', reported: 11 },
    { case: 'caret reported after it', reported: 12 },
  ])('leaves the caret after the letter typed into a new paragraph: $case', ({ reported }) => {
    const view = viewAt(11);
    expect(typedTextInput(view, 11, 11, 'O', insertion(view, 11, 11, 'O', reported))).toBe(true);
    expect(view.state.doc.child(1).textContent).toBe('O');
    expect(view.state.selection.from).toBe(12);

    // What is typed next follows the first letter.
    const next = viewAt(11);
    typedTextInput(next, 11, 11, 'O', insertion(next, 11, 11, 'O', reported));
    typedTextInput(next, 12, 12, 'k', insertion(next, 12, 12, 'k', 13));
    expect(next.state.doc.child(1).textContent).toBe('Ok');
  });

  it.each([
    { case: 'a selection typed over', caret: 2, from: 2, to: 5 },
    { case: 'text arriving away from the caret', caret: 5, from: 2, to: 2 },
  ])('leaves the browser’s caret alone for $case', ({ caret, from, to }) => {
    const view = viewAt(caret);
    if (from !== to) view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, from, to)));
    expect(typedTextInput(view, from, to, 'x', insertion(view, from, to, 'x', from))).toBe(false);
  });

  it('leaves composition to the browser', () => {
    const view = viewAt(11, true);
    expect(typedTextInput(view, 11, 11, 'の', insertion(view, 11, 11, 'の', 11))).toBe(false);
  });
});

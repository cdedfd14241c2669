import { Extension } from '@tiptap/core';
import { Plugin, TextSelection, type Transaction } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';

/**
 * Text typed at a collapsed caret leaves the caret after that text. Chrome can report the caret in front of the
 * first character typed into a paragraph that Enter has just made (when the editor placed the caret there and
 * the browser had not yet delivered that selection change); taken as it stands, the next characters would go
 * in front of that first one ("wner online.O"). Composition is left to the browser.
 */
export function typedTextInput(view: EditorView, from: number, to: number, text: string, deflt: () => Transaction): boolean {
  const { selection } = view.state;
  if (view.composing || from !== to || !selection.empty || selection.from !== from) return false;
  const transaction = deflt();
  if (transaction.selection.empty && transaction.selection.from === from) {
    transaction.setSelection(TextSelection.create(transaction.doc, from + text.length));
  }
  view.dispatch(transaction);
  return true;
}

export const CaretAfterTyping = Extension.create({
  name: 'caretAfterTyping',
  // Runs after every other text-input handler (input rules turn "- " into a list first).
  priority: 1,
  addProseMirrorPlugins() {
    return [new Plugin({ props: { handleTextInput: typedTextInput } })];
  },
});

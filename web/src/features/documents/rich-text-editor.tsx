import Collaboration from '@tiptap/extension-collaboration';
import CollaborationCaret from '@tiptap/extension-collaboration-caret';
import Highlight from '@tiptap/extension-highlight';
import { TaskItem, TaskList } from '@tiptap/extension-list';
import TextAlign from '@tiptap/extension-text-align';
import { Placeholder } from '@tiptap/extensions';
import { type Editor, EditorContent, useEditor } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import { useEffect } from 'react';
import type * as Y from 'yjs';
import { CaretAfterTyping } from './caret-after-typing';
import { CommentAnchors } from './comment-anchors';
import { EditorToolbar } from './editor-toolbar';
import { SlashMenu } from './slash-menu';

export const EDITOR_PLACEHOLDER = "Start writing... Use the toolbar above for formatting, or type '/' for commands.";

export interface PresenceUser {
  name: string;
  color: string;
}

type RichTextEditorProps = {
  doc: Y.Doc;
  /** Whatever carries presence: the live connection's awareness. */
  presence: { awareness: unknown };
  user: PresenceUser;
  onReady(editor: Editor): void;
  onTextChange(editor: Editor): void;
};

/**
 * The collaborative editor: the text lives in the shared document's "default" fragment, so undo is the shared
 * document's own, and other editors' carets show in their colours.
 */
export function RichTextEditor({ doc, presence, user, onReady, onTextChange }: RichTextEditorProps) {
  const editor = useEditor(
    {
      extensions: [
        StarterKit.configure({ undoRedo: false, heading: { levels: [1, 2, 3] }, link: { openOnClick: false, autolink: true } }),
        Highlight.configure({ multicolor: true }),
        TextAlign.configure({ types: ['heading', 'paragraph'] }),
        TaskList,
        TaskItem.configure({ nested: true }),
        Placeholder.configure({ placeholder: EDITOR_PLACEHOLDER }),
        Collaboration.configure({ document: doc, field: 'default' }),
        CollaborationCaret.configure({ provider: presence, user }),
        CommentAnchors,
        CaretAfterTyping,
      ],
      editorProps: { attributes: { class: 'document-editor__prose', 'aria-label': 'Document text', role: 'textbox', 'aria-multiline': 'true' } },
      onUpdate: ({ editor: current }) => onTextChange(current),
    },
    [doc],
  );

  useEffect(() => {
    if (editor) onReady(editor);
  }, [editor, onReady]);

  if (!editor) return null;
  return (
    <div className="document-editor">
      <EditorToolbar editor={editor} />
      <EditorContent editor={editor} />
      <SlashMenu editor={editor} />
    </div>
  );
}

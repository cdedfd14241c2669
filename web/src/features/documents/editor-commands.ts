import type { Editor } from '@tiptap/react';
import {
  AlignCenter,
  AlignLeft,
  AlignRight,
  Bold,
  Heading1,
  Heading2,
  Heading3,
  type IconComponent,
  Italic,
  List,
  ListOrdered,
  ListTodo,
  SquareCode,
  Strikethrough,
} from '../../core/ui/icons';

export interface EditorCommand {
  id: string;
  label: string;
  icon: IconComponent;
  /** Offered in the "/" menu (block kinds), not only on the toolbar. */
  block: boolean;
  run(editor: Editor): void;
  active(editor: Editor): boolean;
}

/** Formatting the toolbar and the slash menu offer. */
export const EDITOR_COMMANDS: EditorCommand[] = [
  { id: 'bold', label: 'Bold', icon: Bold, block: false, run: (e) => e.chain().focus().toggleBold().run(), active: (e) => e.isActive('bold') },
  { id: 'italic', label: 'Italic', icon: Italic, block: false, run: (e) => e.chain().focus().toggleItalic().run(), active: (e) => e.isActive('italic') },
  { id: 'strike', label: 'Strikethrough', icon: Strikethrough, block: false, run: (e) => e.chain().focus().toggleStrike().run(), active: (e) => e.isActive('strike') },
  ...([1, 2, 3] as const).map((level) => ({
    id: `heading-${level}`,
    label: `Heading ${level}`,
    icon: [Heading1, Heading2, Heading3][level - 1]!,
    block: true,
    run: (e: Editor) => e.chain().focus().toggleHeading({ level }).run(),
    active: (e: Editor) => e.isActive('heading', { level }),
  })),
  { id: 'bullet-list', label: 'Bulleted list', icon: List, block: true, run: (e) => e.chain().focus().toggleBulletList().run(), active: (e) => e.isActive('bulletList') },
  { id: 'ordered-list', label: 'Numbered list', icon: ListOrdered, block: true, run: (e) => e.chain().focus().toggleOrderedList().run(), active: (e) => e.isActive('orderedList') },
  { id: 'task-list', label: 'Task list', icon: ListTodo, block: true, run: (e) => e.chain().focus().toggleTaskList().run(), active: (e) => e.isActive('taskList') },
  { id: 'code-block', label: 'Code block', icon: SquareCode, block: true, run: (e) => e.chain().focus().toggleCodeBlock().run(), active: (e) => e.isActive('codeBlock') },
  ...(['left', 'center', 'right'] as const).map((align) => ({
    id: `align-${align}`,
    label: `Align ${align}`,
    icon: { left: AlignLeft, center: AlignCenter, right: AlignRight }[align],
    block: false,
    run: (e: Editor) => e.chain().focus().setTextAlign(align).run(),
    active: (e: Editor) => e.isActive({ textAlign: align }),
  })),
];

/** The highlight colours offered; they stay readable under dark text in both schemes. */
export const HIGHLIGHT_COLOURS = [
  { label: 'Yellow', color: '#fff3a3' },
  { label: 'Green', color: '#c8f0c0' },
  { label: 'Blue', color: '#cfe3ff' },
  { label: 'Pink', color: '#ffd1e3' },
] as const;

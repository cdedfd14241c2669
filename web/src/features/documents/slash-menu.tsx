import type { Editor } from '@tiptap/react';
import { useEffect, useState } from 'react';
import { EDITOR_COMMANDS } from './editor-commands';

interface SlashQuery {
  query: string;
  from: number;
  to: number;
  left: number;
  top: number;
}

const BLOCK_COMMANDS = EDITOR_COMMANDS.filter((command) => command.block);
const SLASH = /(?:^|\s)\/([a-z0-9 ]{0,24})$/i;

/** The "/" menu: typing "/" in the text offers block kinds; arrows choose, Enter applies, Escape closes. */
export function SlashMenu({ editor }: { editor: Editor }) {
  const [slash, setSlash] = useState<SlashQuery | null>(null);
  const [active, setActive] = useState(0);
  const [dismissedAt, setDismissedAt] = useState<number | null>(null);
  const matches = slash ? BLOCK_COMMANDS.filter((command) => command.label.toLowerCase().includes(slash.query.trim().toLowerCase())) : [];
  const open = slash !== null && matches.length > 0 && dismissedAt !== slash.from;

  useEffect(() => {
    const read = () => {
      const { selection } = editor.state;
      const before = selection.empty ? selection.$from.parent.textBetween(0, selection.$from.parentOffset, undefined, '\ufffc') : '';
      const match = SLASH.exec(before);
      if (!match) {
        setSlash(null);
        return;
      }
      const coords = editor.view.coordsAtPos(selection.from);
      setSlash({ query: match[1]!, from: selection.from - match[1]!.length - 1, to: selection.from, left: coords.left, top: coords.bottom + 4 });
      setActive(0);
    };
    editor.on('selectionUpdate', read);
    editor.on('update', read);
    return () => {
      editor.off('selectionUpdate', read);
      editor.off('update', read);
    };
  }, [editor]);

  const apply = (index: number) => {
    const command = matches[index];
    if (!slash || !command) return;
    editor.chain().focus().deleteRange({ from: slash.from, to: slash.to }).run();
    command.run(editor);
    setSlash(null);
  };

  useEffect(() => {
    if (!open) return;
    const host = editor.view.dom.parentElement;
    if (!host) return;
    // Captured above the editor so its own key handling never sees the keys the menu uses.
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        setActive((current) => (current + (event.key === 'ArrowDown' ? 1 : matches.length - 1)) % matches.length);
      } else if (event.key === 'Enter' || event.key === 'Tab') {
        apply(active);
      } else if (event.key === 'Escape') {
        setDismissedAt(slash!.from);
      } else {
        return;
      }
      event.preventDefault();
      event.stopPropagation();
    };
    host.addEventListener('keydown', onKey, true);
    return () => host.removeEventListener('keydown', onKey, true);
  });

  if (!open) return null;
  return (
    <ul className="slash-menu" role="listbox" aria-label="Insert block" style={{ left: slash.left, top: slash.top }}>
      {matches.map((command, index) => (
        <li
          key={command.id}
          role="option"
          aria-selected={index === active}
          className={index === active ? 'slash-menu__item slash-menu__item--active' : 'slash-menu__item'}
          onMouseDown={(event) => {
            event.preventDefault();
            apply(index);
          }}
        >
          <command.icon size={16} aria-hidden /> {command.label}
        </li>
      ))}
    </ul>
  );
}

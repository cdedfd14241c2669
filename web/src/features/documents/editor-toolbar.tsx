import { type Editor, useEditorState } from '@tiptap/react';
import { useState } from 'react';
import { Button, IconButton } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextInput } from '../../core/ui/field';
import { Highlighter, Link2 } from '../../core/ui/icons';
import { Menu, MenuItem } from '../../core/ui/menu';
import { EDITOR_COMMANDS, HIGHLIGHT_COLOURS } from './editor-commands';

/** Which buttons show pressed where the selection is now. */
function pressedStates(editor: Editor) {
  return {
    commands: EDITOR_COMMANDS.map((command) => command.active(editor)),
    highlight: editor.isActive('highlight'),
    link: editor.isActive('link'),
  };
}

/**
 * Formatting buttons; their pressed state follows the selection. The states are read on each transaction, but
 * the buttons are drawn again only when one of them changes (not on every keystroke).
 */
export function EditorToolbar({ editor }: { editor: Editor }) {
  const pressed = useEditorState({ editor, selector: ({ editor: current }) => pressedStates(current) });
  const [linkOpen, setLinkOpen] = useState(false);
  const [href, setHref] = useState('');

  const saveLink = () => {
    const address = href.trim();
    if (address === '') editor.chain().focus().extendMarkRange('link').unsetLink().run();
    else editor.chain().focus().extendMarkRange('link').setLink({ href: /^[a-z][a-z0-9+.-]*:/i.test(address) ? address : `https://${address}` }).run();
    setLinkOpen(false);
  };

  return (
    <div className="document-toolbar" role="toolbar" aria-label="Formatting">
      {EDITOR_COMMANDS.map((command, index) => (
        <IconButton
          key={command.id}
          label={command.label}
          icon={command.icon}
          size="sm"
          tone={pressed.commands[index] ? 'secondary' : 'ghost'}
          aria-pressed={pressed.commands[index]}
          onClick={() => command.run(editor)}
        />
      ))}
      <Menu label="Highlight colours" trigger={<IconButton label="Highlight" icon={Highlighter} size="sm" tone={pressed.highlight ? 'secondary' : 'ghost'} />}>
        {HIGHLIGHT_COLOURS.map(({ label, color }) => (
          <MenuItem key={color} onSelect={() => editor.chain().focus().toggleHighlight({ color }).run()}>
            <span className="document-toolbar__swatch" style={{ background: color }} aria-hidden /> {label}
          </MenuItem>
        ))}
        <MenuItem onSelect={() => editor.chain().focus().unsetHighlight().run()}>No highlight</MenuItem>
      </Menu>
      <IconButton
        label="Link"
        icon={Link2}
        size="sm"
        tone={pressed.link ? 'secondary' : 'ghost'}
        onClick={() => {
          setHref((editor.getAttributes('link').href as string | undefined) ?? '');
          setLinkOpen(true);
        }}
      />
      <Dialog
        open={linkOpen}
        onOpenChange={setLinkOpen}
        title="Link"
        size="sm"
        footer={
          <>
            <Button onClick={() => setLinkOpen(false)}>Cancel</Button>
            <Button tone="primary" onClick={saveLink}>
              Save link
            </Button>
          </>
        }
      >
        <Field label="Address" hint="Leave empty to remove the link.">
          <TextInput value={href} placeholder="https://…" onChange={(event) => setHref(event.target.value)} onKeyDown={(event) => event.key === 'Enter' && saveLink()} />
        </Field>
      </Dialog>
    </div>
  );
}

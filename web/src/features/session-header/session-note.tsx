// The note on the current session: ⌘⇧N / Ctrl+Shift+N anywhere, or the Note button; pasted files attach.
import { useEffect, useState, type ClipboardEvent, type KeyboardEvent } from 'react';
import { toast } from 'sonner';
import { Button } from '../../core/ui/button';
import { Field, TextArea } from '../../core/ui/field';
import { NotebookPen } from '../../core/ui/icons';
import { hasModKey, shortcutLabel } from '../../core/ui/kbd';
import { Popover } from '../../core/ui/popover';
import { postSessionAttachment, postSessionNote } from './header-api';
import { pastedFileName } from './pasted-file-name';

export function SessionNote({ sessionId }: { sessionId: string }) {
  const [open, setOpen] = useState(false);
  const [text, setText] = useState('');
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    const onKey = (event: globalThis.KeyboardEvent) => {
      if (event.key.toLowerCase() === 'n' && event.shiftKey && hasModKey(event) && !event.altKey) {
        event.preventDefault();
        setOpen(true);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const save = async () => {
    const content = text.trim();
    if (!content || saving) return;
    setSaving(true);
    try {
      await postSessionNote(sessionId, content);
      toast.success('Note added to session');
      setText('');
      setOpen(false);
    } catch {
      toast.error('Could not save note');
    } finally {
      setSaving(false);
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && (!event.shiftKey || hasModKey(event))) {
      event.preventDefault();
      void save();
    }
  };

  // Files are uploaded one by one, in the order pasted.
  const onPaste = async (event: ClipboardEvent<HTMLTextAreaElement>) => {
    const files = Array.from(event.clipboardData.files);
    if (files.length === 0) return;
    event.preventDefault();
    for (const file of files) {
      const name = pastedFileName(file, new Date());
      try {
        await postSessionAttachment(sessionId, file, name);
        toast.success(`Attached ${name} to this session`);
      } catch {
        toast.error(`Could not attach ${name}`);
      }
    }
  };

  return (
    <Popover
      label="Note on current session"
      width="lg"
      open={open}
      onOpenChange={setOpen}
      trigger={
        <Button size="sm" tone="ghost" icon={NotebookPen} title={`Add note to session  (${shortcutLabel(['mod', 'shift', 'n'])})`}>
          Note
        </Button>
      }
    >
      <div className="session-note">
        <Field label="Note on current session">
          <TextArea
            placeholder="Quick thought, decision, or context to remember… (paste to attach)"
            value={text}
            rows={3}
            autoFocus
            onChange={(event) => setText(event.target.value)}
            onKeyDown={onKeyDown}
            onPaste={(event) => void onPaste(event)}
          />
        </Field>
        <Button size="sm" tone="primary" loading={saving} disabled={!text.trim()} onClick={() => void save()}>
          Save note
        </Button>
      </div>
    </Popover>
  );
}

import { type KeyboardEvent, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { publish } from '../../core/tab-sync/tab-sync';
import { Button } from '../../core/ui/button';
import { Field, TextArea } from '../../core/ui/field';

const PLATE_TITLE_MAX = 500;

/** Under the strip while a session runs: a thought saved to today's plate, or a note on the session. */
export function SessionNoteBox({ sessionId, onNoteAdded }: { sessionId: string; onNoteAdded: () => void }) {
  const [text, setText] = useState('');
  const [saving, setSaving] = useState(false);
  const [adding, setAdding] = useState(false);
  const blank = text.trim() === '';

  const saveToPlate = async () => {
    setSaving(true);
    try {
      await apiClient.post('/plate', { entity_type: 'note', title: text.trim().slice(0, PLATE_TITLE_MAX) }, { silent: true });
      publish({ kind: 'plate:changed' });
      toast.success('Saved to plate');
      setText('');
    } catch {
      toast.error("Couldn't save to plate");
    } finally {
      setSaving(false);
    }
  };

  const addNote = async () => {
    if (blank) return;
    setAdding(true);
    try {
      await apiClient.post('/comments', { entity_type: 'session', entity_id: sessionId, content: text.trim() });
      setText('');
      onNoteAdded();
    } catch {
      // The server client showed the failure; the text stays.
    } finally {
      setAdding(false);
    }
  };

  const keys = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && !event.shiftKey) {
      event.preventDefault();
      void addNote();
    }
  };

  return (
    <div className="session-note-box">
      <Field label="Note on this session" hideLabel hint="Markdown · @mention · #tag · Shift+Enter for newline">
        <TextArea value={text} rows={1} placeholder="Add a note... (Markdown, @mention, #tag — paste to attach)" onChange={(event) => setText(event.target.value)} onKeyDown={keys} />
      </Field>
      <div className="session-note-box__actions">
        <Button size="sm" tone="ghost" title="Save this thought to today's plate" disabled={blank} loading={saving} onClick={() => void saveToPlate()}>
          {saving ? 'Saving…' : 'Save to plate'}
        </Button>
        <Button size="sm" tone="primary" disabled={blank} loading={adding} onClick={() => void addNote()}>
          Add note
        </Button>
      </div>
    </div>
  );
}

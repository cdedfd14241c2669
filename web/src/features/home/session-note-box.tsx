import { type ClipboardEvent, type KeyboardEvent, useId, useLayoutEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { publish } from '../../core/tab-sync/tab-sync';
import { Button } from '../../core/ui/button';
import { classNames } from '../../core/ui/class-names';
import { Field, TextArea } from '../../core/ui/field';
import { pastedFileName } from '../entity-blocks/pasted-file-name';
import { completionAt, insertCompletion } from './note-completion';
import { type NoteSuggestion, referenceHint, useNoteSuggestions } from './use-note-suggestions';

const PLATE_TITLE_MAX = 500;

/**
 * Under the strip while a session runs: a thought saved to today's plate, or a note on the session. "@" completes
 * a teammate, "#S:", "#G:", "#T:", "#P:" a reference and "#" a tag; pasted files are attached to the session.
 */
export function SessionNoteBox({ sessionId, onNoteAdded }: { sessionId: string; onNoteAdded: () => void }) {
  const [text, setText] = useState('');
  const [caret, setCaret] = useState(0);
  const [saving, setSaving] = useState(false);
  const [adding, setAdding] = useState(false);
  const [highlight, setHighlight] = useState(0);
  // Escape closes the list until the text changes again.
  const [closedAt, setClosedAt] = useState<string | null>(null);
  const area = useRef<HTMLTextAreaElement>(null);
  // Where the caret goes once an inserted completion is on screen, before the next key arrives.
  const pendingCaret = useRef<number | null>(null);
  const listId = useId();
  const blank = text.trim() === '';

  const completion = closedAt === text ? null : completionAt(text, caret);
  const suggestions = useNoteSuggestions(completion);
  const listOpen = completion !== null && suggestions.length > 0;
  const active = listOpen ? Math.min(highlight, suggestions.length - 1) : -1;
  const hint = completion?.kind === 'reference' && completion.word === '' ? referenceHint(completion.ref) : null;

  const edit = (next: string, nextCaret: number) => {
    setText(next);
    setCaret(nextCaret);
    setHighlight(0);
  };

  const choose = (suggestion: NoteSuggestion) => {
    if (!completion) return;
    const next = insertCompletion(text, caret, completion, suggestion.inserted);
    pendingCaret.current = next.caret;
    edit(next.text, next.caret);
  };

  useLayoutEffect(() => {
    if (pendingCaret.current === null || !area.current) return;
    area.current.setSelectionRange(pendingCaret.current, pendingCaret.current);
    pendingCaret.current = null;
  });

  const saveToPlate = async () => {
    setSaving(true);
    try {
      await apiClient.post('/plate', { entity_type: 'note', title: text.trim().slice(0, PLATE_TITLE_MAX) }, { silent: true });
      publish({ kind: 'plate:changed' });
      toast.success('Saved to plate');
      edit('', 0);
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
      edit('', 0);
      onNoteAdded();
    } catch {
      // The server client showed the failure; the text stays.
    } finally {
      setAdding(false);
    }
  };

  const attachPasted = async (event: ClipboardEvent<HTMLTextAreaElement>) => {
    const files = [...event.clipboardData.files];
    if (files.length === 0) return;
    event.preventDefault();
    const now = new Date();
    for (const file of files) {
      const name = pastedFileName(file, now);
      const form = new FormData();
      form.set('entity_type', 'session');
      form.set('entity_id', sessionId);
      form.set('file', new File([file], name, { type: file.type }));
      try {
        await apiClient.postForm('/attachments', form);
        toast.success(`Attached ${name} to this session`);
      } catch {
        // The server client showed the failure; the next file still goes.
      }
    }
  };

  const keys = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (listOpen) {
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        event.preventDefault();
        const step = event.key === 'ArrowDown' ? 1 : -1;
        setHighlight((active + step + suggestions.length) % suggestions.length);
        return;
      }
      if (event.key === 'Enter' || event.key === 'Tab') {
        event.preventDefault();
        choose(suggestions[active]!);
        return;
      }
      if (event.key === 'Escape') {
        event.preventDefault();
        setClosedAt(text);
        return;
      }
    }
    if (event.key === 'Enter' && !event.shiftKey) {
      event.preventDefault();
      void addNote();
    }
  };

  return (
    <div className="session-note-box">
      <Field label="Note on this session" hideLabel hint="Markdown · @mention · #tag · Shift+Enter for newline">
        <TextArea
          ref={area}
          value={text}
          rows={1}
          placeholder="Add a note... (Markdown, @mention, #tag — paste to attach)"
          aria-autocomplete="list"
          aria-controls={listOpen ? listId : undefined}
          aria-activedescendant={listOpen ? `${listId}-${active}` : undefined}
          onChange={(event) => edit(event.target.value, event.target.selectionStart)}
          onSelect={(event) => setCaret(event.currentTarget.selectionStart)}
          onKeyDown={keys}
          onPaste={(event) => void attachPasted(event)}
        />
      </Field>
      {listOpen && (
        <ul id={listId} role="listbox" aria-label="Suggestions" className="ui-combobox__list session-note-box__list">
          {suggestions.map((suggestion, index) => (
            <li
              key={suggestion.key}
              id={`${listId}-${index}`}
              role="option"
              aria-selected={index === active}
              className={classNames('ui-menu__item', index === active && 'ui-menu__item--highlighted')}
              onMouseDown={(event) => event.preventDefault()}
              onMouseEnter={() => setHighlight(index)}
              onClick={() => choose(suggestion)}
            >
              <span className="ui-menu__text">
                <span>{suggestion.label}</span>
                {suggestion.detail && <span className="ui-menu__detail">{suggestion.detail}</span>}
              </span>
            </li>
          ))}
        </ul>
      )}
      {hint && <p className="session-note-box__hint">{hint}</p>}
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

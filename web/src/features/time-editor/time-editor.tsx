import { type KeyboardEvent, useEffect, useMemo, useState } from 'react';
import { toast } from 'sonner';
import { publish } from '../../core/tab-sync/tab-sync';
import { fromLocalInputValue, toLocalInputValue } from '../../core/time/local-date-time';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextArea, TextInput } from '../../core/ui/field';
import { TriangleAlert } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { fetchGoalOptions, fetchProjectOptions, fetchSession, type NamedOption, patchSession } from '../sessions/session-api';
import type { SessionRecord } from '../sessions/session-types';
import { loadNeighbours, patchTimes } from './editor-api';
import { classifyOverlaps, formatDuration, type Neighbour, overlapWarning, validateEdit } from './editor-rules';
import { buildSavePlan, type EditorForm, type LinkChoice, linkChoiceOf, savedText } from './editor-save';
import { EditorTimeline } from './editor-timeline';
import { editorWindow, type TimeWindow } from './editor-window';
import './time-editor.css';

const isRunning = (session: SessionRecord) => session.state === 'active' || session.state === 'paused';

function formOf(session: SessionRecord, linksKnown: boolean, now: number): EditorForm {
  return {
    intent: session.intent_text,
    start: new Date(session.started_at).getTime(),
    end: isRunning(session) ? null : new Date(session.closed_at ?? now).getTime(),
    reason: '',
    goal: linksKnown ? linkChoiceOf(session.goal_id, session.goal_selection) : null,
    project: linksKnown ? linkChoiceOf(session.project_id, session.project_selection) : null,
  };
}

const choiceValue = (choice: LinkChoice | null) => (choice === null ? 'undecided' : choice.kind === 'id' ? `id:${choice.id}` : choice.kind);
const choiceFrom = (value: string): LinkChoice => (value.startsWith('id:') ? { kind: 'id', id: value.slice(3) } : value === 'none' ? { kind: 'none' } : { kind: 'undecided' });

function LinkSelect({ label, noneLabel, value, options, disabled, onChange }: { label: string; noneLabel: string; value: LinkChoice | null; options: NamedOption[]; disabled: boolean; onChange: (choice: LinkChoice) => void }) {
  return (
    <Field label={label}>
      <Select
        value={choiceValue(value)}
        disabled={disabled}
        onValueChange={(next) => onChange(choiceFrom(next))}
        options={[
          { value: 'undecided', label: 'Not decided yet' },
          { value: 'none', label: noneLabel },
          ...options.map((option) => ({ value: `id:${option.id}`, label: option.label })),
        ]}
      />
    </Field>
  );
}

export interface TimeEditorProps {
  sessionId: string;
  /** The caller's copy, used when the fresh one cannot be fetched. */
  initialSession?: SessionRecord | null;
  /** The day's other sessions when the caller has them; otherwise the editor loads the day timeline. */
  neighbours?: readonly Neighbour[];
  onClose(): void;
  /** Asks to edit another session instead (a neighbour on the timeline). */
  onSwitch(sessionId: string): void;
}

/** Corrects a session's start and end on a timeline, with title, project, goal and a reason; resolves overlaps. */
export function TimeEditor({ sessionId, initialSession = null, neighbours: givenNeighbours, onClose, onSwitch }: TimeEditorProps) {
  const [session, setSession] = useState<SessionRecord | null>(null);
  const [original, setOriginal] = useState<EditorForm | null>(null);
  const [form, setForm] = useState<EditorForm | null>(null);
  const [view, setView] = useState<TimeWindow | null>(null);
  const [loadedNeighbours, setLoadedNeighbours] = useState<Neighbour[]>([]);
  const [goals, setGoals] = useState<NamedOption[]>([]);
  const [projects, setProjects] = useState<NamedOption[]>([]);
  const [failed, setFailed] = useState(false);
  const [saving, setSaving] = useState(false);
  const [pendingSwitch, setPendingSwitch] = useState<string | null>(null);
  const [now, setNow] = useState(() => Date.now());

  useEffect(() => {
    let live = true;
    const adopt = (record: SessionRecord, linksKnown: boolean) => {
      const at = Date.now();
      const initial = formOf(record, linksKnown, at);
      setSession(record);
      setOriginal(initial);
      setForm(initial);
      setNow(at);
      const shown = editorWindow(initial.start, initial.end ?? at, at);
      setView(shown);
      if (!givenNeighbours) void loadNeighbours(shown).then((list) => live && setLoadedNeighbours(list));
    };
    fetchSession(sessionId).then(
      (record) => live && adopt(record, true),
      () => {
        if (!live) return;
        if (initialSession) adopt(initialSession, false);
        else setFailed(true);
      },
    );
    fetchGoalOptions().then((list) => live && setGoals(list), () => {});
    fetchProjectOptions().then((list) => live && setProjects(list), () => {});
    return () => {
      live = false;
    };
  }, [sessionId, initialSession, givenNeighbours]);

  const running = session ? isRunning(session) : false;
  // A running session's end is now; it moves on while the editor is open.
  useEffect(() => {
    if (!running) return;
    const timer = window.setInterval(() => setNow(Date.now()), 30_000);
    return () => window.clearInterval(timer);
  }, [running]);

  const neighbours = givenNeighbours ?? loadedNeighbours;
  const end = form ? (form.end ?? now) : now;
  const error = form ? validateEdit({ intent: form.intent, start: form.start, end: form.end, running }, now) : null;
  const overlaps = useMemo(
    () => (form && !Number.isNaN(form.start) ? classifyOverlaps(sessionId, form.start, end, neighbours, now) : { archive: [], trim: [] }),
    [form, end, neighbours, now, sessionId],
  );
  const warning = overlapWarning(overlaps);
  const dirty = form !== null && original !== null && JSON.stringify(form) !== JSON.stringify(original);

  const update = (changes: Partial<EditorForm>) => setForm((current) => (current ? { ...current, ...changes } : current));

  const save = async () => {
    if (!form || !original || error || saving) return;
    const plan = buildSavePlan(original, form, warning.length > 0);
    if (!plan.sessionPatch && !plan.timesPatch) {
      onClose();
      return;
    }
    setSaving(true);
    try {
      if (plan.sessionPatch) await patchSession(sessionId, plan.sessionPatch);
      const reply = plan.timesPatch ? await patchTimes(sessionId, plan.timesPatch) : null;
      toast.success(savedText((reply?.trimmed_count ?? 0) + (reply?.archived_count ?? 0)));
      publish({ kind: 'session:changed', session_id: sessionId });
      onClose();
    } catch {
      // The API client has shown the server's message; the edits stay.
      setSaving(false);
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== 'Enter' || event.shiftKey || (event.target as HTMLElement).tagName === 'TEXTAREA') return;
    if ((event.target as HTMLElement).closest('button, [role="combobox"], [role="slider"]')) return;
    event.preventDefault();
    void save();
  };

  const pickNeighbour = (id: string) => {
    if (dirty) setPendingSwitch(id);
    else onSwitch(id);
  };

  const footer = (
    <>
      {dirty && <Badge tone="warning">Unsaved changes</Badge>}
      <Button tone="ghost" onClick={onClose}>
        Cancel
      </Button>
      <Button tone="primary" loading={saving} disabled={!form || error !== null} onClick={() => void save()}>
        {saving ? 'Saving…' : 'Save'}
      </Button>
    </>
  );

  return (
    <>
      <Dialog open onOpenChange={(open) => !open && onClose()} title="Edit session" size="lg" footer={footer} dismissible={!saving}>
        {failed ? (
          <p role="alert">Could not load this session.</p>
        ) : !form || !view ? (
          <LoadingRegion label="Loading the session">
            <Skeleton shape="block" height={4} />
            <Skeleton lines={4} />
          </LoadingRegion>
        ) : (
          <div className="time-editor" onKeyDown={onKeyDown}>
            <EditorTimeline
              window={view}
              onWindowChange={setView}
              sessionId={sessionId}
              start={form.start}
              end={end}
              running={running}
              neighbours={neighbours}
              now={now}
              onStartChange={(start) => update({ start })}
              onEndChange={(next) => update({ end: next })}
              onPickNeighbour={pickNeighbour}
            />
            <Field label="Session">
              <TextInput value={form.intent} maxLength={500} placeholder="What were you working on?" onChange={(event) => update({ intent: event.target.value })} />
            </Field>
            <div className="time-editor__times">
              <Field label="Started at">
                <TextInput
                  type="datetime-local"
                  step={300}
                  value={Number.isNaN(form.start) ? '' : toLocalInputValue(new Date(form.start))}
                  onChange={(event) => update({ start: fromLocalInputValue(event.target.value)?.getTime() ?? Number.NaN })}
                />
              </Field>
              {running ? (
                <Field label="Ended at · running" hint="This session is still running — close it via the Stop button to set an end time.">
                  <TextInput type="datetime-local" value="" disabled readOnly />
                </Field>
              ) : (
                <Field label="Ended at">
                  <TextInput
                    type="datetime-local"
                    step={300}
                    value={form.end === null || Number.isNaN(form.end) ? '' : toLocalInputValue(new Date(form.end))}
                    onChange={(event) => update({ end: fromLocalInputValue(event.target.value)?.getTime() ?? null })}
                  />
                </Field>
              )}
            </div>
            <p className="time-editor__duration">
              <span>Duration: {Number.isNaN(form.start) ? '—' : formatDuration(end - form.start)}</span>
              <span className="time-editor__cap">Cap 12h</span>
            </p>
            <div className="time-editor__links">
              <LinkSelect label="Project" noneLabel="No project" value={form.project} options={projects} disabled={form.project === null} onChange={(project) => update({ project })} />
              <LinkSelect label="Goal" noneLabel="No goal" value={form.goal} options={goals} disabled={form.goal === null} onChange={(goal) => update({ goal })} />
            </div>
            <Field label="Reason for this edit (optional)">
              <TextArea rows={2} maxLength={500} value={form.reason} placeholder="e.g. forgot to stop the timer, meeting ran long" onChange={(event) => update({ reason: event.target.value })} />
            </Field>
            <p className="time-editor__note">
              {running ? 'Only the start time and title are editable while the session is running. Use Stop to close it.' : 'Manual edits flatten pauses into a single span.'}
            </p>
            {error && (
              <p className="time-editor__error" role="alert">
                {error}
              </p>
            )}
            {warning.length > 0 && (
              <div className="time-editor__warning" role="status">
                <TriangleAlert size={16} aria-hidden="true" />
                <div>
                  <p className="time-editor__warning-title">{warning[0]}</p>
                  <ul>
                    {warning.slice(1).map((line) => (
                      <li key={line}>{line}</li>
                    ))}
                  </ul>
                </div>
              </div>
            )}
          </div>
        )}
      </Dialog>
      <Dialog
        open={pendingSwitch !== null}
        onOpenChange={(open) => !open && setPendingSwitch(null)}
        title="Discard unsaved changes?"
        description="You'll lose the edits you haven't saved on this session."
        size="sm"
        footer={
          <>
            <Button tone="ghost" onClick={() => setPendingSwitch(null)}>
              Cancel
            </Button>
            <Button
              tone="danger"
              onClick={() => {
                const next = pendingSwitch!;
                setPendingSwitch(null);
                onSwitch(next);
              }}
            >
              Discard &amp; switch
            </Button>
          </>
        }
      />
    </>
  );
}

import { type FormEvent, useState } from 'react';
import { toast } from 'sonner';
import { ApiError, apiClient } from '../../core/api/api-client';
import { publish } from '../../core/tab-sync/tab-sync';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Field, TextArea, TextInput } from '../../core/ui/field';
import { Copy, ListChecks } from '../../core/ui/icons';
import { ToggleGroup } from '../../core/ui/toggle-group';
import { addAllToPlate, tasksAsMarkdown, type ExtractedTask } from './scratch-pad-tasks';
import './scratch-pad-page.css';

interface Message {
  role: 'user' | 'assistant';
  content: string;
}

type Reply =
  | { status: 'questions'; assistant_message: string; questions: string[] }
  | { status: 'done'; assistant_message: string; tasks: ExtractedTask[] };

const COPIED_MS = 2000;

/** Paste notes, extract tasks (answering questions when asked), and add them to the plate or copy them. */
export function ScratchPadPage() {
  const [text, setText] = useState('');
  const [mode, setMode] = useState<'plate' | 'project'>('plate');
  const [messages, setMessages] = useState<Message[]>([]);
  const [questions, setQuestions] = useState<string[]>([]);
  const [tasks, setTasks] = useState<ExtractedTask[]>([]);
  const [answer, setAnswer] = useState('');
  const [busy, setBusy] = useState(false);
  const [highlight, setHighlight] = useState<ExtractedTask | null>(null);
  const [copied, setCopied] = useState<'markdown' | 'json' | null>(null);

  async function extract(conversation: Message[]) {
    setBusy(true);
    try {
      const reply = await apiClient.post<{ data: Reply }>('/extract-tasks', { source_text: text, mode, messages: conversation }, { silent: true });
      const next = [...conversation, { role: 'assistant' as const, content: reply.data.assistant_message }];
      setMessages(next);
      if (reply.data.status === 'questions') {
        setQuestions(reply.data.questions);
        setTasks([]);
      } else {
        setQuestions([]);
        setTasks(reply.data.tasks);
      }
    } catch (error) {
      toast.error(error instanceof ApiError && error.message ? error.message : 'Failed to extract tasks');
    } finally {
      setBusy(false);
    }
  }

  function submitAnswer(event: FormEvent) {
    event.preventDefault();
    if (!answer.trim()) return;
    const conversation = [...messages, { role: 'user' as const, content: answer.trim() }];
    setAnswer('');
    void extract(conversation);
  }

  async function addAll() {
    setBusy(true);
    const outcome = await addAllToPlate(tasks, (body) => apiClient.post('/plate', body, { silent: true }));
    setBusy(false);
    if (outcome.added > 0) publish({ kind: 'plate:changed' });
    if (outcome.stoppedAtCapacity) {
      toast.error(outcome.added === 0 ? 'My Plate is full. Snooze or complete items to make room.' : `Added ${outcome.added} of ${tasks.length} items — plate is full`);
    } else if (outcome.added > 0) {
      toast.success(`Added ${outcome.added} ${outcome.added === 1 ? 'item' : 'items'} to My Plate`);
    }
  }

  async function copy(kind: 'markdown' | 'json') {
    const content = kind === 'markdown' ? tasksAsMarkdown(tasks) : JSON.stringify(tasks, null, 2);
    try {
      await navigator.clipboard.writeText(content);
      setCopied(kind);
      window.setTimeout(() => setCopied(null), COPIED_MS);
    } catch {
      toast.error('Could not copy to the clipboard');
    }
  }

  const marked =
    highlight && highlight.source_offset_start !== null && highlight.source_offset_end !== null ? (
      <>
        {text.slice(0, highlight.source_offset_start)}
        <mark>{text.slice(highlight.source_offset_start, highlight.source_offset_end)}</mark>
        {text.slice(highlight.source_offset_end)}
      </>
    ) : null;

  return (
    <div className="scratch-pad">
      <h1 className="scratch-pad__title">Scratch Pad</h1>
      <Card>
        <div className="scratch-pad__source">
          <Field label="Text">
            <TextArea rows={10} placeholder="Meeting notes, requirements, brainstorm, to-do list, anything..." value={text} onChange={(event) => setText(event.target.value)} />
          </Field>
          {marked && (
            <pre className="scratch-pad__highlight" aria-hidden="true">
              {marked}
            </pre>
          )}
        </div>
        <div className="scratch-pad__controls">
          <ToggleGroup
            label="Extract as"
            value={mode}
            onValueChange={(value) => value && setMode(value as 'plate' | 'project')}
            options={[
              { value: 'plate', label: <span title="Extract quick to-do items">Plate</span> },
              { value: 'project', label: <span title="Extract detailed project tasks">Project</span> },
            ]}
          />
          <Button tone="primary" icon={ListChecks} loading={busy} disabled={!text.trim()} onClick={() => void extract([])}>
            Extract
          </Button>
        </div>
      </Card>

      {messages.length > 0 && (
        <ol className="scratch-pad__conversation" aria-label="Conversation">
          {messages.map((message, index) => (
            <li key={index} className={`scratch-pad__message scratch-pad__message--${message.role}`}>
              {message.content}
            </li>
          ))}
        </ol>
      )}

      {questions.length > 0 && (
        <form className="scratch-pad__answer" onSubmit={submitAnswer}>
          <Field label={questions[0]!}>
            <TextInput placeholder="Type your answer..." value={answer} onChange={(event) => setAnswer(event.target.value)} />
          </Field>
          <Button type="submit" disabled={!answer.trim() || busy}>
            Answer
          </Button>
        </form>
      )}

      {tasks.length > 0 && (
        <Card
          title={`${tasks.length} ${tasks.length === 1 ? 'task' : 'tasks'}`}
          actions={
            <>
              <Button size="sm" tone="primary" loading={busy} onClick={() => void addAll()}>
                Add all to My Plate
              </Button>
              <Button size="sm" icon={Copy} onClick={() => void copy('markdown')}>
                {copied === 'markdown' ? 'Copied' : 'Copy as Markdown'}
              </Button>
              <Button size="sm" icon={Copy} onClick={() => void copy('json')}>
                {copied === 'json' ? 'Copied' : 'Copy as JSON'}
              </Button>
            </>
          }
        >
          <ul className="scratch-pad__tasks">
            {tasks.map((task, index) => (
              <li
                key={index}
                tabIndex={0}
                onMouseEnter={() => setHighlight(task)}
                onMouseLeave={() => setHighlight(null)}
                onFocus={() => setHighlight(task)}
                onBlur={() => setHighlight(null)}
              >
                <strong>{task.title}</strong>
                {task.estimated_minutes ? <span className="scratch-pad__estimate"> ~{task.estimated_minutes}m</span> : null}
                {task.description && <p className="scratch-pad__description">{task.description}</p>}
              </li>
            ))}
          </ul>
        </Card>
      )}
    </div>
  );
}

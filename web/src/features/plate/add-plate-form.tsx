import { type ClipboardEvent, type KeyboardEvent, useEffect, useMemo, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { TextInput } from '../../core/ui/field';
import { Paperclip } from '../../core/ui/icons';
import { pastedFileName } from '../entity-blocks/pasted-file-name';
import type { AddBody, PlateRecord, PlateResult } from './plate-types';

interface TaskOption {
  task_id: string;
  title: string;
}

const TASK_LIMIT = 5;

type AddPlateFormProps = {
  forTomorrow: boolean;
  tomorrow: string;
  todayItems: PlateRecord[];
  /** Adds through the panel, which handles a capacity refusal. */
  onAdd: (body: AddBody) => Promise<PlateResult>;
  onClose: () => void;
};

/** Type a note, pick one of the recent open tasks, or paste files to attach to what is added. */
export function AddPlateForm({ forTomorrow, tomorrow, todayItems, onAdd, onClose }: AddPlateFormProps) {
  const [text, setText] = useState('');
  const [tasks, setTasks] = useState<TaskOption[] | null>(null);
  const [files, setFiles] = useState<File[]>([]);

  useEffect(() => {
    let live = true;
    apiClient
      .get<{ data: TaskOption[] }>('/tasks?limit=20&status=pending,in_progress&sort=recent')
      .then((reply) => live && setTasks(reply.data))
      .catch(() => live && setTasks([]));
    return () => {
      live = false;
    };
  }, []);

  const onPlate = useMemo(() => new Set(todayItems.map((item) => item.linked_task_id ?? (item.entity_type === 'task' ? item.entity_id : null))), [todayItems]);
  const query = text.trim().toLowerCase();
  const matches = (tasks ?? []).filter((task) => !onPlate.has(task.task_id) && task.title.toLowerCase().includes(query)).slice(0, TASK_LIMIT);

  async function add(body: AddBody) {
    const result = await onAdd(forTomorrow ? { ...body, plate_date: tomorrow } : body);
    if (files.length > 0) {
      if (result.ok) {
        for (const file of files) {
          const form = new FormData();
          form.append('entity_type', 'plate_item');
          form.append('entity_id', result.plate_item_id);
          form.append('file', file, file.name);
          try {
            await apiClient.postForm('/attachments', form);
            toast.success(`Attached ${file.name}`);
          } catch {
            // The server client showed the failure; the next file still goes.
          }
        }
      } else if (result.reason === 'error') {
        toast.error('Item was not added — pasted files were not attached.');
      }
    }
    if (result.ok) {
      setText('');
      setFiles([]);
    }
  }

  function onKeyDown(event: KeyboardEvent<HTMLInputElement>) {
    if (event.key === 'Escape') {
      event.preventDefault();
      onClose();
    } else if (event.key === 'Enter' && text.trim()) {
      event.preventDefault();
      void add({ entity_type: 'note', entity_id: null, title: text.trim() });
    }
  }

  function onPaste(event: ClipboardEvent<HTMLInputElement>) {
    const pasted = [...event.clipboardData.files];
    if (pasted.length === 0) return;
    event.preventDefault();
    const now = new Date();
    setFiles((list) => [...list, ...pasted.map((file) => new File([file], pastedFileName(file, now), { type: file.type }))]);
  }

  const placeholder = forTomorrow
    ? 'Add to tomorrow\u2019s plate — search a task, type a new item, or paste a file…'
    : 'Add to plate — search a task, type a new item, or paste a file…';

  return (
    <div className="add-plate">
      <TextInput autoFocus aria-label={placeholder} placeholder={placeholder} value={text} onChange={(event) => setText(event.target.value)} onKeyDown={onKeyDown} onPaste={onPaste} />
      {files.length > 0 && (
        <ul className="add-plate__files">
          {files.map((file) => (
            <li key={file.name}>
              <Paperclip size={12} aria-hidden="true" /> {file.name}
            </li>
          ))}
        </ul>
      )}
      <ul className="add-plate__options" aria-label="Add options">
        {text.trim() && (
          <li>
            <button type="button" className="add-plate__option" onClick={() => void add({ entity_type: 'note', entity_id: null, title: text.trim() })}>
              <span className="add-plate__kind">Note</span> {text.trim()}
            </button>
          </li>
        )}
      </ul>
      {tasks === null ? (
        <p className="add-plate__hint">Loading…</p>
      ) : matches.length > 0 ? (
        <>
          <h3 className="add-plate__heading">Tasks</h3>
          <ul className="add-plate__options">
            {matches.map((task) => (
              <li key={task.task_id}>
                <button type="button" className="add-plate__option" onClick={() => void add({ entity_type: 'task', entity_id: task.task_id, title: task.title })}>
                  <span className="add-plate__kind">Task</span> {task.title}
                </button>
              </li>
            ))}
          </ul>
        </>
      ) : (
        !text.trim() && <p className="add-plate__hint">Start typing to add an item to your plate, or search your existing tasks.</p>
      )}
    </div>
  );
}

import { useEffect, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { publish } from '../../core/tab-sync/tab-sync';
import { Button } from '../../core/ui/button';
import { Field, TextArea, TextInput } from '../../core/ui/field';
import { Play } from '../../core/ui/icons';
import { Sheet } from '../../core/ui/sheet';
import { ToggleGroup } from '../../core/ui/toggle-group';
import { formatDuration, shortDate } from './plate-dates';
import { AttachmentsBlock } from '../entity-blocks/attachments-block';
import { ENTITY_LABELS } from './plate-item-row';
import type { PlateRecord, PlateResult } from './plate-types';

const SOURCE_LABELS: Record<string, string> = {
  manual: 'Added manually',
  active_session: 'Captured from a session',
  calendar_sync: 'Synced from calendar',
  task_ref: 'Added from a task',
  goal_ref: 'Added from a goal',
  suggestion: 'Accepted suggestion',
  agent: 'Added by an agent',
};

type DetailsProps = {
  item: PlateRecord | null;
  onClose: () => void;
  rename: (id: string, title: string) => Promise<PlateResult>;
  onStart: (item: PlateRecord) => void;
};

/** "Plate item details": rename, who can see it, its context, tracked time and dates. */
export function PlateItemDetails({ item, onClose, rename, onStart }: DetailsProps) {
  const [title, setTitle] = useState('');
  const [context, setContext] = useState('');
  const [visibility, setVisibility] = useState<'normal' | 'busy'>('normal');

  useEffect(() => {
    setTitle(item?.title ?? '');
    setContext(item?.description ?? '');
    setVisibility(item?.visibility ?? 'normal');
  }, [item]);

  if (!item) return <Sheet open={false} onOpenChange={() => onClose()} title="Plate item details" />;
  const path = `/plate/${encodeURIComponent(item.plate_item_id)}`;

  async function saveTitle() {
    const next = title.trim();
    if (!item || !next || next === item.title) return setTitle(item?.title ?? '');
    const result = await rename(item.plate_item_id, next);
    if (!result.ok) {
      toast.error("Couldn't rename the item");
      setTitle(item.title);
    } else if (item.has_live_session) {
      publish({ kind: 'session:changed', session_id: item.linked_session_id ?? null });
    }
  }

  async function saveVisibility(next: 'normal' | 'busy') {
    const previous = visibility;
    setVisibility(next);
    try {
      await apiClient.patch(path, { visibility: next }, { silent: true });
      publish({ kind: 'plate:changed' });
    } catch {
      setVisibility(previous);
      toast.error("Couldn't change who can see this item");
    }
  }

  async function saveContext() {
    if (!item || context === (item.description ?? '')) return;
    try {
      await apiClient.patch(path, { description: context || null }, { silent: true });
      publish({ kind: 'plate:changed' });
    } catch {
      toast.error("Couldn't save the context");
    }
  }

  return (
    <Sheet open onOpenChange={(open) => !open && onClose()} title="Plate item details" description={`${ENTITY_LABELS[item.entity_type] ?? ''} · ${SOURCE_LABELS[item.source ?? 'manual'] ?? ''}`}>
      <div className="plate-details">
        <Field label="Title">
          <TextInput value={title} maxLength={500} onChange={(event) => setTitle(event.target.value)} onBlur={() => void saveTitle()} onKeyDown={(event) => event.key === 'Enter' && void saveTitle()} />
        </Field>
        <ToggleGroup
          label="Who can see this item"
          value={visibility}
          onValueChange={(value) => value && void saveVisibility(value as 'normal' | 'busy')}
          options={[
            { value: 'busy', label: 'Private' },
            { value: 'normal', label: 'Shared' },
          ]}
        />
        <Field label="Context">
          <TextArea
            rows={4}
            placeholder="Links, details, notes — anything that gives this item context…"
            value={context}
            onChange={(event) => setContext(event.target.value)}
            onBlur={() => void saveContext()}
          />
        </Field>
        <dl className="plate-details__facts">
          <dt>Tracked</dt>
          <dd>{formatDuration(item.worked_min ?? 0)}</dd>
          {item.pushed_count > 0 && (
            <>
              <dt>Postponed</dt>
              <dd>{item.pushed_count}×</dd>
            </>
          )}
          {item.completed_at && (
            <>
              <dt>Completed</dt>
              <dd>{shortDate(item.completed_at.slice(0, 10))}</dd>
            </>
          )}
        </dl>
        <AttachmentsBlock entityType="plate_item" entityId={item.plate_item_id} />
        {item.status === 'active' && (
          <Button icon={Play} disabled={item.has_live_session} onClick={() => onStart(item)}>
            Start session
          </Button>
        )}
      </div>
    </Sheet>
  );
}

import { useState } from 'react';
import { toast } from 'sonner';
import { Button } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextInput } from '../../core/ui/field';
import { ToggleGroup } from '../../core/ui/toggle-group';
import { useActiveSession } from '../sessions/active-session-context';
import type { StartPlateItem } from '../sessions/start-request';
import { CUSTOM_FOCUS_MAX, CUSTOM_FOCUS_MIN, DEFAULT_FOCUS_MINUTES, FOCUS_PRESETS } from './focus-math';
import { useFocusMode } from './focus-mode-context';
import './focus.css';

const CUSTOM = 'custom';

export interface FocusDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Focus on this plate item (a session is started for it when none runs). */
  plateItem?: StartPlateItem | null;
  /** Without a session or plate item, a session is started with this text. */
  title?: string | null;
}

/** "Start Focus Mode": pick a duration and start a sprint on the current session (starting one if needed). */
export function FocusDialog({ open, onOpenChange, plateItem, title }: FocusDialogProps) {
  const { activeSession, startSession } = useActiveSession();
  const { startFocus } = useFocusMode();
  const [choice, setChoice] = useState(String(DEFAULT_FOCUS_MINUTES));
  const [custom, setCustom] = useState('');
  const [starting, setStarting] = useState(false);

  const customMinutes = Number(custom);
  const customValid = Number.isInteger(customMinutes) && customMinutes >= CUSTOM_FOCUS_MIN && customMinutes <= CUSTOM_FOCUS_MAX;
  const minutes = choice === CUSTOM ? (customValid ? customMinutes : null) : Number(choice);
  const label = plateItem?.title ?? title ?? null;

  const start = async () => {
    if (minutes === null) return;
    setStarting(true);
    try {
      let sessionId = activeSession?.session_id ?? null;
      if (!sessionId && plateItem) sessionId = (await startSession({ kind: 'plate_item', item: plateItem })).session_id;
      else if (!sessionId && title?.trim()) sessionId = (await startSession({ kind: 'text', text: title.trim() })).session_id;
      await startFocus({ sessionId, plateItemId: plateItem?.plate_item_id ?? null, plannedMinutes: minutes, autoDnd: true });
      onOpenChange(false);
    } catch {
      toast.error('Failed to start focus mode');
    } finally {
      setStarting(false);
    }
  };

  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="Start Focus Mode"
      size="sm"
      footer={
        <>
          <Button tone="ghost" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button tone="primary" loading={starting} disabled={minutes === null} onClick={() => void start()}>
            {starting ? 'Starting...' : `Focus for ${minutes ?? '…'} min`}
          </Button>
        </>
      }
    >
      {plateItem && <p className="focus-dialog__subject">Focusing on: {plateItem.title}</p>}
      {!plateItem && label && <p className="focus-dialog__subject">Focusing on: {label}</p>}
      <div className="focus-dialog__body">
        <p className="focus-dialog__question">How long do you want to focus?</p>
        <ToggleGroup
          label="How long do you want to focus?"
          size="sm"
          value={choice}
          onValueChange={setChoice}
          options={[...FOCUS_PRESETS.map((n) => ({ value: String(n), label: `${n} min` })), { value: CUSTOM, label: 'Custom' }]}
        />
        {choice === CUSTOM && (
          <Field label="Custom (min)" hint="3–480 min" error={custom !== '' && !customValid ? 'Pick 3–480 minutes' : undefined}>
            <TextInput type="number" inputMode="numeric" min={CUSTOM_FOCUS_MIN} max={CUSTOM_FOCUS_MAX} value={custom} onChange={(event) => setCustom(event.target.value)} />
          </Field>
        )}
        <p className="focus-dialog__note">Notifications will be silenced during focus. You can end focus anytime.</p>
      </div>
    </Dialog>
  );
}

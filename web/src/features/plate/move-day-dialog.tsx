import { useEffect, useState } from 'react';
import { Button } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextInput } from '../../core/ui/field';
import type { PlateRecord } from './plate-types';

/** "Pick a day…": moves an item to the chosen date. */
export function MoveDayDialog({ item, minDate, onMove, onClose }: { item: PlateRecord | null; minDate: string; onMove: (item: PlateRecord, date: string) => void; onClose: () => void }) {
  const [date, setDate] = useState(minDate);
  useEffect(() => setDate(minDate), [item, minDate]);
  return (
    <Dialog
      open={item !== null}
      onOpenChange={(open) => !open && onClose()}
      size="sm"
      title="Move to day"
      footer={
        <Button tone="primary" disabled={!date} onClick={() => item && onMove(item, date)}>
          Move
        </Button>
      }
    >
      <Field label="Day">
        <TextInput type="date" value={date} min={minDate} onChange={(event) => setDate(event.target.value)} />
      </Field>
    </Dialog>
  );
}

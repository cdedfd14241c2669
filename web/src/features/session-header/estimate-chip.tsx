// The estimate chip: a plate item's weight when the session works on one from today's plate, else the
// session's own estimate.
import { useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../core/ui/button';
import { Field, TextInput } from '../../core/ui/field';
import { Timer } from '../../core/ui/icons';
import { Popover } from '../../core/ui/popover';
import { useActiveSession } from '../sessions/active-session-context';
import { patchSession } from '../sessions/session-api';
import type { SessionRecord } from '../sessions/session-types';
import { afterPreset, ESTIMATE_PRESETS, estimateChip, formatMinutes, parseCustomMinutes, type EstimateSource } from './estimate';
import { patchPlateWeight, type PlateEstimateItem } from './header-api';

export function EstimateChip({ session, plateItem }: { session: SessionRecord; plateItem: PlateEstimateItem | null }) {
  const { t } = useTranslation();
  const { onSessionUpdated } = useActiveSession();
  const [open, setOpen] = useState(false);
  const [custom, setCustom] = useState('');
  // A plate weight changed here shows at once; the plate's own reload replaces it.
  const [plateMinutes, setPlateMinutes] = useState<{ id: string; minutes: number | null } | null>(null);

  const source: EstimateSource = plateItem
    ? {
        minutes: plateMinutes?.id === plateItem.plate_item_id ? plateMinutes.minutes : (plateItem.weight_min ?? null),
        baseline: plateItem.original_weight_min ?? null,
        derived: plateItem.weight_source === 'default' && plateMinutes?.id !== plateItem.plate_item_id,
      }
    : { minutes: session.estimated_duration_min ?? null, baseline: null, derived: false };
  const chip = estimateChip(source);
  const { key, ...values } = chip.title;

  const save = async (minutes: number | null) => {
    setOpen(false);
    try {
      if (plateItem) {
        await patchPlateWeight(plateItem.plate_item_id, minutes);
        setPlateMinutes({ id: plateItem.plate_item_id, minutes });
      } else {
        onSessionUpdated(await patchSession(session.session_id, { estimated_duration_min: minutes }));
      }
    } catch {
      // The chip keeps the previous value.
    }
  };

  const submitCustom = (event: FormEvent) => {
    event.preventDefault();
    const minutes = parseCustomMinutes(custom);
    if (minutes !== null) void save(minutes);
  };

  return (
    <Popover
      label={t('smartHeader.estimateLabel')}
      width="sm"
      open={open}
      onOpenChange={(next) => {
        setOpen(next);
        setCustom('');
      }}
      trigger={
        <button type="button" className={source.derived ? 'session-chip session-chip--derived' : 'session-chip'} title={t(`smartHeader.${key}`, values)}>
          <Timer size={13} aria-hidden="true" />
          {chip.label ?? t('smartHeader.estimateLabel')}
        </button>
      }
    >
      <div className="estimate-popup">
        <div className="estimate-popup__presets" role="group" aria-label="Presets">
          {ESTIMATE_PRESETS.map((preset) => (
            <Button key={preset} size="sm" tone={source.minutes === preset ? 'primary' : 'secondary'} aria-pressed={source.minutes === preset} onClick={() => void save(afterPreset(source.minutes, preset))}>
              {formatMinutes(preset)}
            </Button>
          ))}
        </div>
        <form className="estimate-popup__custom" onSubmit={submitCustom}>
          <Field label="Custom minutes" hideLabel>
            <TextInput size="sm" inputMode="numeric" placeholder={t('smartHeader.estimateCustomPlaceholder')} value={custom} onChange={(event) => setCustom(event.target.value)} />
          </Field>
          <Button size="sm" type="submit" disabled={parseCustomMinutes(custom) === null}>
            {t('smartHeader.estimateSet')}
          </Button>
        </form>
        {source.minutes !== null && (
          <Button size="sm" tone="ghost" onClick={() => void save(null)}>
            {t('smartHeader.estimateClear')}
          </Button>
        )}
      </div>
    </Popover>
  );
}

import { useEffect, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { useFlash } from '../../core/settings/use-flash';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Checkbox } from '../../core/ui/checkbox';
import { Field, TextInput } from '../../core/ui/field';
import { THRESHOLDS, thresholdValue, type AlertSettings, type ThresholdField } from './alert-settings';

const SAVED_MS = 2000;

/** When Zobrin raises health alerts for goals and tasks; typed 0 is kept where the range allows it. */
export function ProactiveAlerts() {
  const [enabled, setEnabled] = useState(true);
  const [typed, setTyped] = useState<Record<ThresholdField, string> | null>(null);
  const [failedToLoad, setFailedToLoad] = useState(false);
  const [saving, setSaving] = useState(false);
  const [status, flash] = useFlash<'saved' | 'failed'>(SAVED_MS);

  const take = (settings: AlertSettings) => {
    setEnabled(settings.proactive_alerts_enabled);
    setTyped(Object.fromEntries(THRESHOLDS.map(({ field }) => [field, String(settings[field])])) as Record<ThresholdField, string>);
  };

  useEffect(() => {
    let stale = false;
    apiClient
      .get<{ data: AlertSettings }>('/workspaces/me/alert-settings')
      .then((reply) => !stale && take(reply.data))
      .catch(() => !stale && setFailedToLoad(true));
    return () => {
      stale = true;
    };
  }, []);

  const save = async () => {
    if (!typed) return;
    const record: AlertSettings = {
      proactive_alerts_enabled: enabled,
      ...(Object.fromEntries(THRESHOLDS.map((range) => [range.field, thresholdValue(typed[range.field], range)])) as Record<ThresholdField, number>),
    };
    setSaving(true);
    try {
      take((await apiClient.patch<{ data: AlertSettings }>('/workspaces/me/alert-settings', record, { silent: true })).data);
      flash('saved');
    } catch {
      flash('failed');
    } finally {
      setSaving(false);
    }
  };

  return (
    <Card as="section" title="Proactive Alerts" labelledBy="alerts-title">
      <p className="settings-page__note">Configure when Zobrin surfaces health alerts for your goals and tasks.</p>
      {failedToLoad ? (
        <p className="settings-page__failed" role="alert">Failed to load settings</p>
      ) : !typed ? (
        <p role="status">Loading...</p>
      ) : (
        <div className="settings-page__stack">
          <Checkbox
            label="Enable proactive alerts"
            hint="Show alerts on dashboard for at-risk goals and stalled tasks"
            checked={enabled}
            onCheckedChange={setEnabled}
          />
          <div className="settings-page__grid">
            {THRESHOLDS.map(({ field, label, hint, min, max }) => (
              <Field key={field} label={label} hint={hint}>
                <TextInput type="number" min={min} max={max} value={typed[field]} onChange={(event) => setTyped({ ...typed, [field]: event.target.value })} />
              </Field>
            ))}
          </div>
          <div className="settings-page__row">
            <Button tone="primary" loading={saving} onClick={() => void save()}>
              Save
            </Button>
            {status === 'saved' && <span className="settings-page__saved" role="status">Saved</span>}
            {status === 'failed' && <span className="settings-page__failed" role="alert">Failed to save</span>}
          </div>
        </div>
      )}
    </Card>
  );
}

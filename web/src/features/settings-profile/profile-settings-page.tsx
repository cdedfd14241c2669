import { Slider } from 'radix-ui';
import { useEffect, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { setUserLanguage } from '../../core/i18n/i18n';
import { SettingsPage } from '../../core/settings/settings-page';
import { DEFAULT_CHOICE, FIRST_DAY_CHOICES, LANGUAGE_CHOICES, VISIBILITY_CHOICES } from '../../core/settings/setting-choices';
import { useFlash } from '../../core/settings/use-flash';
import { WorkingDaysToggles, WorkingHoursFields } from '../../core/settings/working-time';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Field, TextInput } from '../../core/ui/field';
import { ChevronDown, ChevronRight } from '../../core/ui/icons';
import { RadioGroup } from '../../core/ui/radio-group';
import { Select } from '../../core/ui/select';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { Switch } from '../../core/ui/switch';
import { TimeZonePicker } from '../../core/ui/time-zone-picker';
import { changePrefs, readPrefs } from '../status-bar/statusbar-prefs';
import { useStatusbarPrefs } from '../status-bar/use-statusbar-prefs';
import { MergeAccount } from './merge-account';
import { PictureEditor } from '../../core/settings/picture-editor';
import { celebrationChange, celebrationChoice, formFromRecord, profilePayload, type Celebration, type ProfileForm, type ProfileRecord } from './profile-form';

const ROLE_NAMES: Record<string, string> = { owner: 'Owner', admin: 'Admin', member: 'Member', agent: 'Agent' };
const SAVED_MS = 2000;
const STATUS_SWITCHES = [
  ['session', 'Current session'],
  ['plate', 'Plate progress'],
  ['team_sessions', 'Teammates in a session'],
  ['clock', 'Clock'],
] as const;

function CelebrationSetting() {
  const [prefs] = useStatusbarPrefs();
  const choose = (choice: string) => changePrefs({ ...readPrefs(), ...celebrationChange(choice as Celebration, new Date()) });
  return (
    <Card as="section" title="Celebrate completed items" labelledBy="celebrate-title">
      <RadioGroup
        label="Celebrate completed items"
        hideLabel
        value={celebrationChoice(prefs, Date.now())}
        onValueChange={choose}
        options={[
          { value: 'always', label: 'Always — a short bloom' },
          { value: 'today', label: 'Hidden for today' },
          { value: 'never', label: 'Never' },
        ]}
      />
      <p className="settings-page__note">
        A brief bloom when you mark plate work done. Saves instantly; the completion toast can also mute it. Sound stays separate, under Notifications.
      </p>
    </Card>
  );
}

function StatusBarSetting() {
  const [prefs, setSwitch] = useStatusbarPrefs();
  return (
    <Card as="section" title="Status bar" labelledBy="status-bar-title">
      <p className="settings-page__note">Choose what shows in the bar at the bottom of every page.</p>
      <div className="settings-page__stack">
        {STATUS_SWITCHES.map(([group, label]) => (
          <Switch key={group} label={label} checked={prefs[group]} onCheckedChange={(on) => setSwitch(group, on)} />
        ))}
      </div>
      <p className="settings-page__note">Saved to your account — applies on every device you sign in to.</p>
    </Card>
  );
}

function ProfileFields({ record, onSaved }: { record: ProfileRecord; onSaved: (record: ProfileRecord) => void }) {
  const [form, setForm] = useState<ProfileForm>(() => formFromRecord(record));
  const [hoursOpen, setHoursOpen] = useState(Boolean(record.working_hours_start || record.working_hours_end));
  const [saving, setSaving] = useState(false);
  const [status, flash] = useFlash<'saved' | 'failed'>(SAVED_MS);
  const set = (change: Partial<ProfileForm>) => setForm((current) => ({ ...current, ...change }));

  const save = async () => {
    setSaving(true);
    try {
      const reply = await apiClient.patch<{ data: ProfileRecord }>('/me', profilePayload(form), { silent: true });
      onSaved(reply.data);
      setForm(formFromRecord(reply.data));
      setUserLanguage(reply.data.locale);
      flash('saved');
    } catch {
      flash('failed');
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="settings-page__stack">
      <Field label="Display name">
        <TextInput placeholder="Your name" maxLength={100} value={form.displayName} onChange={(event) => set({ displayName: event.target.value })} />
      </Field>
      <div className="settings-page__grid">
        <Field label="Email">
          <TextInput value={record.email} readOnly disabled />
        </Field>
        <Field label="Role">
          <TextInput value={ROLE_NAMES[record.role] ?? record.role} readOnly disabled />
        </Field>
      </div>
      <Field label="Language" hint="Used for the app language and Ask Zobrin replies. Leave unset to use the workspace default.">
        <Select value={form.locale} onValueChange={(locale) => set({ locale })} options={[{ value: DEFAULT_CHOICE, label: 'Workspace default' }, ...LANGUAGE_CHOICES]} />
      </Field>
      <div className="settings-page__grid">
        <Field label="Timezone">
          <TimeZonePicker value={form.timezone} onChange={(timezone) => set({ timezone })} />
        </Field>
        <Field label="First day of week">
          <Select value={form.firstDayOfWeek} onValueChange={(firstDayOfWeek) => set({ firstDayOfWeek })} options={FIRST_DAY_CHOICES} />
        </Field>
      </div>
      <Switch
        label="Share activity with team"
        hint={form.showActivityToTeam ? 'Visible to teammates' : 'Hidden from teammates'}
        checked={form.showActivityToTeam}
        onCheckedChange={(showActivityToTeam) => set({ showActivityToTeam })}
      />
      <Field
        label="Default session privacy"
        hint="Applies to new sessions. “Busy” hides the details from colleagues — only the time still rolls up. You can flip any single session too."
      >
        <Select value={form.sessionVisibility} onValueChange={(sessionVisibility) => set({ sessionVisibility })} options={[{ value: DEFAULT_CHOICE, label: 'Workspace default' }, ...VISIBILITY_CHOICES]} />
      </Field>
      <div>
        <Button tone="ghost" size="sm" icon={hoursOpen ? ChevronDown : ChevronRight} aria-expanded={hoursOpen} onClick={() => setHoursOpen(!hoursOpen)}>
          Working hours
        </Button>
        {hoursOpen && <WorkingHoursFields start={form.hoursStart} end={form.hoursEnd} onChange={(hoursStart, hoursEnd) => set({ hoursStart, hoursEnd })} />}
      </div>
      <div className="settings-page__stack">
        <span className="ui-field__label">Working days</span>
        <WorkingDaysToggles label="Working days" days={form.workingDays} onChange={(workingDays) => set({ workingDays })} />
      </div>
      <div className="settings-page__stack">
        <span className="ui-field__label" id="plate-limit-label">
          Daily plate limit: {form.plateCapacity}
        </span>
        <Slider.Root
          className="settings-page__slider"
          min={1}
          max={50}
          step={1}
          value={[form.plateCapacity]}
          onValueChange={([plateCapacity]) => set({ plateCapacity: plateCapacity ?? form.plateCapacity })}
        >
          <Slider.Track className="settings-page__slider-track">
            <Slider.Range className="settings-page__slider-range" />
          </Slider.Track>
          <Slider.Thumb className="settings-page__slider-thumb" aria-labelledby="plate-limit-label" />
        </Slider.Root>
      </div>
      <p>
        Calendar plate horizon: 7 days <span className="settings-page__muted">· configured by Zobrin</span>
      </p>
      <div className="settings-page__row">
        <Button tone="primary" loading={saving} disabled={form.displayName.trim() === ''} onClick={() => void save()}>
          Save profile
        </Button>
        {status === 'saved' && <span className="settings-page__saved" role="status">Saved</span>}
        {status === 'failed' && <span className="settings-page__failed" role="alert">Failed to save</span>}
      </div>
    </div>
  );
}

/** Per-user settings that the rest of the product schedules around. */
export function ProfileSettingsPage() {
  const { refreshUser } = useAuth();
  const [record, setRecord] = useState<ProfileRecord | null>(null);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    let stale = false;
    apiClient
      .get<{ data: ProfileRecord }>('/me')
      .then((reply) => !stale && setRecord(reply.data))
      .catch(() => !stale && setFailed(true));
    return () => {
      stale = true;
    };
  }, []);

  const saved = (next: ProfileRecord) => {
    setRecord(next);
    void refreshUser();
  };

  return (
    <SettingsPage title="Profile" subtitle="How you appear, and how Zobrin schedules around you.">
      {failed ? (
        <p className="settings-page__failed" role="alert">Could not load profile.</p>
      ) : !record ? (
        <LoadingRegion label="Loading profile">
          <Skeleton shape="block" height={18} />
        </LoadingRegion>
      ) : (
        <>
          <Card as="section">
            <div className="settings-page__stack">
              <PictureEditor
                shape="round"
                label="Avatar"
                hint="Used across all your workspaces. PNG, JPEG, WebP, or GIF up to 2MB."
                url={record.avatar_url}
                background={record.avatar_background ?? null}
                fallbackLetter={(record.display_name.trim()[0] ?? '?').toUpperCase()}
                path="/me/avatar"
                backgroundPath="/me/avatar-background"
                onChange={({ url, background }) => {
                  setRecord({ ...record, ...(url !== undefined ? { avatar_url: url } : {}), ...(background !== undefined ? { avatar_background: background } : {}) });
                  void refreshUser();
                }}
              />
              <ProfileFields record={record} onSaved={saved} />
            </div>
          </Card>
          <CelebrationSetting />
          <StatusBarSetting />
          <MergeAccount />
        </>
      )}
    </SettingsPage>
  );
}

import { Slider } from 'radix-ui';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { setUserLanguage } from '../../core/i18n/i18n';
import { SettingsPage } from '../../core/settings/settings-page';
import { DEFAULT_CHOICE, LANGUAGE_CHOICES } from '../../core/settings/setting-choices';
import { useFlash } from '../../core/settings/use-flash';
import { weekdayNames, WorkingDaysToggles, WorkingHoursFields } from '../../core/settings/working-time';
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
import { MySkills } from '../skills/my-skills';
import { MergeAccount } from './merge-account';
import { PictureEditor } from '../../core/settings/picture-editor';
import { celebrationChange, celebrationChoice, formFromRecord, profilePayload, type Celebration, type ProfileForm, type ProfileRecord } from './profile-form';

const SAVED_MS = 2000;
const ROLES = ['owner', 'admin', 'member', 'agent'];
const STATUS_SWITCHES = [
  ['session', 'session'],
  ['plate', 'plate'],
  ['team_sessions', 'teamSessions'],
  ['clock', 'clock'],
] as const;
const PLATE_HORIZON_DAYS = 7;

function CelebrationSetting() {
  const { t } = useTranslation();
  const [prefs] = useStatusbarPrefs();
  const choose = (choice: string) => changePrefs({ ...readPrefs(), ...celebrationChange(choice as Celebration, new Date()) });
  return (
    <Card as="section" title={t('settingsProfile.celebrate')} labelledBy="celebrate-title">
      <RadioGroup
        label={t('settingsProfile.celebrate')}
        hideLabel
        value={celebrationChoice(prefs, Date.now())}
        onValueChange={choose}
        options={[
          { value: 'always', label: t('settingsProfile.celebrateAlways') },
          { value: 'today', label: t('settingsProfile.celebrateToday') },
          { value: 'never', label: t('settingsProfile.celebrateNever') },
        ]}
      />
      <p className="settings-page__note">{t('settingsProfile.celebrateHint')}</p>
    </Card>
  );
}

function StatusBarSetting() {
  const { t } = useTranslation();
  const [prefs, setSwitch] = useStatusbarPrefs();
  return (
    <Card as="section" title={t('settingsProfile.statusBar')} labelledBy="status-bar-title">
      <p className="settings-page__note">{t('settingsProfile.statusBarDesc')}</p>
      <div className="settings-page__stack">
        {STATUS_SWITCHES.map(([group, label]) => (
          <Switch key={group} label={t(`statusBarPrefs.${label}.label`)} checked={prefs[group]} onCheckedChange={(on) => setSwitch(group, on)} />
        ))}
      </div>
      <p className="settings-page__note">{t('settingsProfile.statusBarSaved')}</p>
    </Card>
  );
}

function ProfileFields({ record, onSaved }: { record: ProfileRecord; onSaved: (record: ProfileRecord) => void }) {
  const { t, i18n } = useTranslation();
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
      <Field label={t('settingsProfile.displayName')}>
        <TextInput placeholder={t('settingsProfile.displayNamePlaceholder')} maxLength={100} value={form.displayName} onChange={(event) => set({ displayName: event.target.value })} />
      </Field>
      <div className="settings-page__grid">
        <Field label={t('settingsProfile.email')}>
          <TextInput value={record.email} readOnly disabled />
        </Field>
        <Field label={t('settingsProfile.role')}>
          <TextInput value={ROLES.includes(record.role) ? t(`common.role.${record.role}`) : record.role} readOnly disabled />
        </Field>
      </div>
      <Field label={t('settingsProfile.language')} hint={t('settingsProfile.languageHint')}>
        <Select value={form.locale} onValueChange={(locale) => set({ locale })} options={[{ value: DEFAULT_CHOICE, label: t('settingsProfile.workspaceDefault') }, ...LANGUAGE_CHOICES]} />
      </Field>
      <div className="settings-page__grid">
        <Field label={t('settingsProfile.timezone')}>
          <TimeZonePicker value={form.timezone} onChange={(timezone) => set({ timezone })} />
        </Field>
        <Field label={t('settingsProfile.firstDayOfWeek')}>
          <Select
            value={form.firstDayOfWeek}
            onValueChange={(firstDayOfWeek) => set({ firstDayOfWeek })}
            options={[
              { value: '6', label: t('settingsProfile.saturday') },
              { value: '7', label: t('settingsProfile.sunday') },
              { value: '1', label: t('settingsProfile.monday') },
            ]}
          />
        </Field>
      </div>
      <Switch
        label={t('settingsProfile.shareActivity')}
        hint={form.showActivityToTeam ? t('settingsProfile.visibleToTeammates') : t('settingsProfile.hiddenFromTeammates')}
        checked={form.showActivityToTeam}
        onCheckedChange={(showActivityToTeam) => set({ showActivityToTeam })}
      />
      <Field label={t('settingsProfile.defaultPrivacy')} hint={t('settingsProfile.privacyHint')}>
        <Select
          value={form.sessionVisibility}
          onValueChange={(sessionVisibility) => set({ sessionVisibility })}
          options={[
            { value: DEFAULT_CHOICE, label: t('settingsProfile.privacyWorkspaceDefault') },
            { value: 'normal', label: t('settingsProfile.privacyNormal') },
            { value: 'busy', label: t('settingsProfile.privacyBusy') },
          ]}
        />
      </Field>
      <div>
        <Button tone="ghost" size="sm" icon={hoursOpen ? ChevronDown : ChevronRight} aria-expanded={hoursOpen} onClick={() => setHoursOpen(!hoursOpen)}>
          {t('settingsProfile.workingHours')}
        </Button>
        {hoursOpen && (
          <WorkingHoursFields
            start={form.hoursStart}
            end={form.hoursEnd}
            startLabel={t('settingsProfile.startTime')}
            endLabel={t('settingsProfile.endTime')}
            onChange={(hoursStart, hoursEnd) => set({ hoursStart, hoursEnd })}
          />
        )}
      </div>
      <div className="settings-page__stack">
        <span className="ui-field__label">{t('settingsProfile.workingDays')}</span>
        <WorkingDaysToggles label={t('settingsProfile.workingDays')} names={weekdayNames(i18n.language)} days={form.workingDays} onChange={(workingDays) => set({ workingDays })} />
      </div>
      <div className="settings-page__stack">
        <span className="ui-field__label" id="plate-limit-label">
          {t('settingsProfile.plateLimit')}: {form.plateCapacity}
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
        {t('settingsProfile.calendarHorizon')}: {t('settingsProfile.horizonDays', { count: PLATE_HORIZON_DAYS })}{' '}
        <span className="settings-page__muted">{t('settingsProfile.configuredByZobrin')}</span>
      </p>
      <div className="settings-page__row">
        <Button tone="primary" loading={saving} disabled={form.displayName.trim() === ''} onClick={() => void save()}>
          {t('settingsProfile.saveProfile')}
        </Button>
        {status === 'saved' && <span className="settings-page__saved" role="status">{t('settingsProfile.saved')}</span>}
        {status === 'failed' && <span className="settings-page__failed" role="alert">{t('settingsProfile.saveFailed')}</span>}
      </div>
    </div>
  );
}

/** Per-user settings that the rest of the product schedules around. */
export function ProfileSettingsPage() {
  const { t } = useTranslation();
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
    <SettingsPage title={t('settingsProfile.title')} subtitle={t('settingsProfile.subtitle')}>
      {failed ? (
        <p className="settings-page__failed" role="alert">{t('settingsProfile.couldNotLoad')}</p>
      ) : !record ? (
        <LoadingRegion label={t('common.loading')}>
          <Skeleton shape="block" height={18} />
        </LoadingRegion>
      ) : (
        <>
          <Card as="section">
            <div className="settings-page__stack">
              <PictureEditor
                shape="round"
                label={t('settingsProfile.avatar')}
                hint={t('settingsProfile.avatarHint')}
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
          <MySkills />
          <CelebrationSetting />
          <StatusBarSetting />
          <MergeAccount />
        </>
      )}
    </SettingsPage>
  );
}

import { useCallback, useEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { Button, IconButton } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Field } from '../../core/ui/field';
import { Play } from '../../core/ui/icons';
import { RadioGroup } from '../../core/ui/radio-group';
import { Select } from '../../core/ui/select';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { Switch } from '../../core/ui/switch';
import { fetchPreferences, type NotificationPreference, patchPreference, preferenceMap, PREFS_CHANGED_EVENT } from '../notifications/notification-api';
import { isSoundId, SOUND_GROUP_GENERIC, SOUND_GROUP_SIGNATURE, soundGroup, SOUNDS, type SoundId } from '../sound/sound-catalog';
import { play } from '../sound/sound-engine';
import {
  getNotificationSound,
  getReminderMode,
  getReminderSound,
  getSoundsEnabled,
  type ReminderMode,
  setNotificationSound,
  setReminderMode,
  setReminderSound,
  setSoundsEnabled,
} from '../sound/sound-settings';
import { effectiveSound, EVENT_TYPES, soundChoice, soundChoicePatch } from './event-types';
import './notification-settings.css';

const PLAYING_MS = 1_200;
const CHANNELS = [
  ['enabled', 'Enabled'],
  ['in_app', 'In-app'],
  ['email', 'Email'],
  ['push', 'Push'],
] as const;
type Channel = (typeof CHANNELS)[number][0];
const DEFAULTS: Record<Channel, boolean> = { enabled: true, in_app: true, email: false, push: false };

/** Every sound, the product's own first, each labelled with its group. */
const SOUND_OPTIONS = [SOUND_GROUP_SIGNATURE, SOUND_GROUP_GENERIC].flatMap((group) =>
  SOUNDS.filter((sound) => soundGroup(sound.id) === group).map((sound) => ({ value: sound.id, label: `${group} · ${sound.label}` })),
);

function PlayButton({ sound, disabled }: { sound: SoundId; disabled?: boolean }) {
  const [playing, setPlaying] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  return (
    <Button
      size="sm"
      icon={Play}
      disabled={disabled}
      onClick={() => {
        play(sound);
        setPlaying(true);
        window.clearTimeout(timer.current);
        timer.current = window.setTimeout(() => setPlaying(false), PLAYING_MS);
      }}
    >
      {playing ? 'Playing…' : 'Play'}
    </Button>
  );
}

function usePreferences() {
  const [rows, setRows] = useState<NotificationPreference[] | null>(null);
  useEffect(() => {
    fetchPreferences().then(setRows, () => setRows([]));
  }, []);
  const save = useCallback(async (eventType: string, changes: Partial<Omit<NotificationPreference, 'event_type'>>) => {
    const stored = await patchPreference(eventType, changes);
    setRows((current) => [...(current ?? []).filter((row) => row.event_type !== eventType), stored]);
    return stored;
  }, []);
  return { rows, save };
}

function ChannelsPanel({ rows, save }: { rows: NotificationPreference[]; save: ReturnType<typeof usePreferences>['save'] }) {
  const [busy, setBusy] = useState<string | null>(null);
  const byType = new Map(rows.map((row) => [row.event_type, row]));
  const value = (eventType: string, channel: Channel) => (byType.get(eventType) ?? byType.get('*'))?.[channel] ?? DEFAULTS[channel];
  const toggle = async (eventType: string, channel: Channel, next: boolean) => {
    const key = `${eventType}:${channel}`;
    setBusy(key);
    try {
      await save(eventType, { [channel]: next });
    } catch {
      // The API client has shown its error toast.
    } finally {
      setBusy((current) => (current === key ? null : current));
    }
  };
  return (
    <Card as="section" title="Notification Preferences" labelledBy="notification-preferences">
      <table className="notification-settings__table">
        <thead>
          <tr>
            <th scope="col">Event</th>
            {CHANNELS.map(([channel, label]) => (
              <th key={channel} scope="col">
                {label}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {EVENT_TYPES.map((row, index) => (
            <tr key={row.eventType}>
              <th scope="row">
                {(index === 0 || EVENT_TYPES[index - 1]!.group !== row.group) && <span className="notification-settings__group">{row.group}</span>}
                {row.label}
              </th>
              {CHANNELS.map(([channel, label]) => (
                <td key={channel}>
                  <Switch
                    checked={value(row.eventType, channel)}
                    disabled={busy === `${row.eventType}:${channel}`}
                    onCheckedChange={(next) => void toggle(row.eventType, channel, next)}
                    label={<span className="visually-hidden">{`${label}: ${row.label}`}</span>}
                  />
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
      <p className="notification-settings__note">Sound is set per event in Sound Per Notification below.</p>
    </Card>
  );
}

function DeviceSoundPanel({ enabled, onEnabled, notificationSound, onNotificationSound }: { enabled: boolean; onEnabled: (on: boolean) => void; notificationSound: SoundId; onNotificationSound: (id: SoundId) => void }) {
  return (
    <Card as="section" title="Notification Sound" labelledBy="notification-sound">
      <div className="notification-settings__stack">
        <Switch checked={enabled} onCheckedChange={onEnabled} label={enabled ? 'Sounds on' : 'Sounds off'} />
        <div className="notification-settings__row">
          <Field label="Notification sound">
            <Select value={notificationSound} options={SOUND_OPTIONS} onValueChange={(id) => isSoundId(id) && onNotificationSound(id)} />
          </Field>
          <PlayButton sound={notificationSound} />
        </div>
        <p className="notification-settings__note">
          This sound plays for notifications that need your attention, like a “still working?” check. Routine notifications play a short soft pluck
          instead, and session start/stop and focus-timer completion use the Zobrin signature sounds. The toggle silences all of them.
        </p>
        <p className="notification-settings__note">Sounds are synthesized locally — no audio files are downloaded.</p>
      </div>
    </Card>
  );
}

function PerEventPanel({ rows, save, notificationSound }: { rows: NotificationPreference[]; save: ReturnType<typeof usePreferences>['save']; notificationSound: SoundId }) {
  const map = preferenceMap(rows);
  const choose = async (eventType: string, choice: string) => {
    try {
      await save(eventType, soundChoicePatch(choice));
      window.dispatchEvent(new Event(PREFS_CHANGED_EVENT));
    } catch {
      // The API client has shown its error toast.
    }
  };
  return (
    <Card as="section" title="Sound Per Notification" labelledBy="sound-per-notification">
      <ul className="notification-settings__sounds">
        {EVENT_TYPES.map((row) => {
          const rings = effectiveSound(row.eventType, map, notificationSound);
          return (
            <li key={row.eventType} className="notification-settings__row">
              <Field label={row.label}>
                <Select
                  value={soundChoice(row.eventType, map)}
                  onValueChange={(choice) => void choose(row.eventType, choice)}
                  options={[
                    { value: 'default', label: row.eventType === '*' ? 'Default (Notification Sound)' : 'Default' },
                    ...SOUND_OPTIONS,
                    { value: 'silent', label: 'Silent' },
                  ]}
                />
              </Field>
              <IconButton
                icon={Play}
                size="sm"
                label={`Preview: ${row.label}`}
                onClick={() => (rings ? play(rings) : toast('Silent — nothing to play'))}
              />
            </li>
          );
        })}
      </ul>
      <p className="notification-settings__note">
        These follow your account to every browser. The master switch in Notification Sound above is per-device and silences all of them.
      </p>
    </Card>
  );
}

function ReminderSoundPanel() {
  const [sound, setSound] = useState<SoundId>(getReminderSound);
  const [mode, setMode] = useState<ReminderMode>(getReminderMode);
  const silent = mode === 'silent';
  return (
    <Card as="section" title="Reminder Sound" labelledBy="reminder-sound">
      <div className="notification-settings__stack">
        <div className="notification-settings__row">
          <Field label="Reminder sound">
            <Select
              value={sound}
              disabled={silent}
              options={SOUND_OPTIONS}
              onValueChange={(id) => {
                if (!isSoundId(id)) return;
                setReminderSound(id);
                setSound(id);
              }}
            />
          </Field>
          <PlayButton sound={sound} disabled={silent} />
        </div>
        <RadioGroup
          label="Reminder mode"
          value={mode}
          onValueChange={(next) => {
            const chosen = next as ReminderMode;
            setReminderMode(chosen);
            setMode(chosen);
          }}
          options={[
            { value: 'repeat', label: 'Repeat for 30s', hint: 'Re-rings every few seconds until you click or type — harder to miss if you step away.' },
            { value: 'once', label: 'Play once', hint: 'A single ring, like other notifications.' },
            { value: 'silent', label: 'Silent', hint: 'No sound — toast and desktop notification only.' },
          ]}
        />
      </div>
    </Card>
  );
}

/** Settings › Notifications: what reaches the user, and where; sounds per event and per device. */
export function NotificationSettingsPage() {
  const { rows, save } = usePreferences();
  const [enabled, setEnabled] = useState(getSoundsEnabled);
  const [notificationSound, setSound] = useState<SoundId>(getNotificationSound);
  return (
    <div className="notification-settings">
      <header>
        <h1 className="notification-settings__title">Notifications</h1>
        <p className="notification-settings__subtitle">What reaches you, and where.</p>
      </header>
      {rows === null ? (
        <LoadingRegion label="Loading notification preferences">
          <Skeleton shape="block" height={12} />
        </LoadingRegion>
      ) : (
        <ChannelsPanel rows={rows} save={save} />
      )}
      <DeviceSoundPanel
        enabled={enabled}
        onEnabled={(on) => {
          setSoundsEnabled(on);
          setEnabled(on);
        }}
        notificationSound={notificationSound}
        onNotificationSound={(id) => {
          setNotificationSound(id);
          setSound(id);
        }}
      />
      {rows !== null && <PerEventPanel rows={rows} save={save} notificationSound={notificationSound} />}
      <ReminderSoundPanel />
    </div>
  );
}

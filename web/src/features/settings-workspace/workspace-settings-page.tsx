import { useEffect, useState } from 'react';
import { Navigate, useLocation, useNavigate } from 'react-router';
import { apiClient } from '../../core/api/api-client';
import { ApiError } from '../../core/api/api-error';
import { useAuth } from '../../core/auth/auth-provider';
import { useWorkspace } from '../../core/auth/workspace-provider';
import { addressUnderSlug, slugProblem } from '../../core/routing/slug-rules';
import { workspacePath } from '../../core/routing/workspace-path';
import { SettingsPage } from '../../core/settings/settings-page';
import { DEFAULT_CHOICE, FIRST_DAY_CHOICES, LANGUAGE_CHOICES, VISIBILITY_CHOICES } from '../../core/settings/setting-choices';
import { useFlash } from '../../core/settings/use-flash';
import { WorkingDaysToggles, WorkingHoursFields } from '../../core/settings/working-time';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Field, TextInput } from '../../core/ui/field';
import { ChevronDown, ChevronRight } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { Switch } from '../../core/ui/switch';
import { TimeZonePicker } from '../../core/ui/time-zone-picker';
import { PictureEditor } from '../../core/settings/picture-editor';
import { ProactiveAlerts } from './proactive-alerts';
import { cleanSlug, workspaceFormFrom, workspacePayload, type WorkspaceForm, type WorkspaceSettingsRecord } from './workspace-form';
import { SyncModeCard, type ConnectorSync } from './sync-mode-card';

const SAVED_MS = 2000;
/**
 * Set when a save moved the workspace to a new address: the page under that address is mounted anew (the
 * address gate reloads the workspace in between) and shows "Saved" itself.
 */
let savedUnderNewAddress = false;

function WorkspaceFields({ record, onSaved }: { record: WorkspaceSettingsRecord; onSaved: (record: WorkspaceSettingsRecord) => void }) {
  const navigate = useNavigate();
  const location = useLocation();
  const { refreshWorkspace } = useWorkspace();
  const [form, setForm] = useState<WorkspaceForm>(() => workspaceFormFrom(record));
  const [slugError, setSlugError] = useState<string | null>(null);
  const [hoursOpen, setHoursOpen] = useState(Boolean(record.default_working_hours_start || record.default_working_hours_end));
  const [saving, setSaving] = useState(false);
  const [status, flash] = useFlash<'saved' | 'failed'>(SAVED_MS);
  const set = (change: Partial<WorkspaceForm>) => setForm((current) => ({ ...current, ...change }));
  useEffect(() => {
    if (!savedUnderNewAddress) return;
    savedUnderNewAddress = false;
    flash('saved');
  }, [flash]);

  const save = async () => {
    const slug = cleanSlug(form.slug);
    if (slug !== record.slug) {
      const problem = slugProblem(slug);
      if (problem) return setSlugError(problem);
    }
    setSaving(true);
    try {
      const reply = await apiClient.patch<{ data: WorkspaceSettingsRecord }>('/workspaces/me/settings', workspacePayload(form, record.slug), { silent: true });
      onSaved(reply.data);
      setForm(workspaceFormFrom(reply.data));
      if (reply.data.slug !== record.slug) {
        savedUnderNewAddress = true;
        navigate(addressUnderSlug(location, reply.data.slug), { replace: true });
      } else {
        flash('saved');
      }
      await refreshWorkspace();
    } catch (error) {
      if (error instanceof ApiError && error.code === 'WORKSPACE_SLUG_TAKEN') setSlugError('This URL is already taken');
      else if (error instanceof ApiError && error.code === 'WORKSPACE_SLUG_INVALID') setSlugError(error.message || 'Invalid URL');
      else flash('failed');
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="settings-page__stack">
      <Field label="Workspace name">
        <TextInput placeholder="My workspace" maxLength={100} value={form.name} onChange={(event) => set({ name: event.target.value })} />
      </Field>
      <Field label="Workspace URL" hint="Old links keep working — we redirect previous URLs to this one." error={slugError}>
        <div className="settings-page__prefixed">
          <span className="settings-page__muted" aria-hidden="true">
            /w/
          </span>
          <TextInput
            placeholder="acme"
            maxLength={63}
            value={form.slug}
            onChange={(event) => {
              setSlugError(null);
              set({ slug: event.target.value });
            }}
          />
        </div>
      </Field>
      <div className="settings-page__grid">
        <Field label="Default locale">
          <Select value={form.locale} onValueChange={(locale) => set({ locale })} options={[{ value: DEFAULT_CHOICE, label: 'Not set' }, ...LANGUAGE_CHOICES]} />
        </Field>
        <Field label="Default timezone">
          <TimeZonePicker value={form.timezone} onChange={(timezone) => set({ timezone })} />
        </Field>
        <Field label="Default first day of week">
          <Select value={form.firstDayOfWeek} onValueChange={(firstDayOfWeek) => set({ firstDayOfWeek })} options={FIRST_DAY_CHOICES} />
        </Field>
      </div>
      <div>
        <Button tone="ghost" size="sm" icon={hoursOpen ? ChevronDown : ChevronRight} aria-expanded={hoursOpen} onClick={() => setHoursOpen(!hoursOpen)}>
          Default working hours
        </Button>
        {hoursOpen && <WorkingHoursFields start={form.hoursStart} end={form.hoursEnd} onChange={(hoursStart, hoursEnd) => set({ hoursStart, hoursEnd })} />}
      </div>
      <div className="settings-page__stack">
        <span className="ui-field__label">Default working days</span>
        <WorkingDaysToggles label="Default working days" days={form.workingDays} onChange={(workingDays) => set({ workingDays })} />
      </div>
      <Switch
        label="Show session in team activity"
        hint={form.showSessionInActivity ? 'Session details visible in team activity' : 'Only project & goal shown'}
        checked={form.showSessionInActivity}
        onCheckedChange={(showSessionInActivity) => set({ showSessionInActivity })}
      />
      <div className="settings-page__grid">
        <Field label="Default session privacy" hint="The starting privacy for new sessions. Members can override it per session or set their own default.">
          <Select value={form.sessionVisibility} onValueChange={(sessionVisibility) => set({ sessionVisibility })} options={VISIBILITY_CHOICES} />
        </Field>
        <Field
          label="Minimum privacy (lock)"
          hint="When set to Busy, every session is at least private to non-admins — members can go more private, never less. Admins always see full detail."
        >
          <Select
            value={form.minVisibility}
            onValueChange={(minVisibility) => set({ minVisibility })}
            options={[
              { value: 'normal', label: 'No floor — members choose' },
              { value: 'busy', label: 'Busy — force all sessions private' },
            ]}
          />
        </Field>
      </div>
      {record.archived_at && <p>Workspace archived on {new Date(record.archived_at).toLocaleDateString()}</p>}
      {record.scheduled_deletion_at && <p>Scheduled for deletion on {new Date(record.scheduled_deletion_at).toLocaleDateString()}</p>}
      <div className="settings-page__row">
        <Button tone="primary" loading={saving} disabled={form.name.trim() === ''} onClick={() => void save()}>
          Save workspace
        </Button>
        {status === 'saved' && <span className="settings-page__saved" role="status">Saved</span>}
        {status === 'failed' && <span className="settings-page__failed" role="alert">Failed to save</span>}
      </div>
    </div>
  );
}

/** Workspace-wide defaults, name, logo and address, for owners and admins; members go to their profile. */
export function WorkspaceSettingsPage() {
  const { user } = useAuth();
  const { workspace, refreshWorkspace } = useWorkspace();
  const [record, setRecord] = useState<WorkspaceSettingsRecord | null>(null);
  const [sync, setSync] = useState<ConnectorSync | null>(null);
  const [failed, setFailed] = useState(false);
  const isMember = user?.role === 'member';

  useEffect(() => {
    if (isMember) return;
    let stale = false;
    apiClient
      .get<{ data: WorkspaceSettingsRecord }>('/workspaces/me/settings')
      .then((reply) => !stale && setRecord(reply.data))
      .catch(() => !stale && setFailed(true));
    apiClient
      .get<{ data: ConnectorSync[] }>('/connectors')
      .then((reply) => !stale && setSync(reply.data?.[0] ?? null))
      .catch(() => undefined);
    return () => {
      stale = true;
    };
  }, [isMember]);

  if (isMember) return <Navigate to={workspacePath('/settings/profile', workspace?.slug)} replace />;

  return (
    <SettingsPage title="Workspace" subtitle="Defaults for everyone in this workspace.">
      {failed ? (
        <p className="settings-page__failed" role="alert">Could not load the workspace settings.</p>
      ) : !record ? (
        <LoadingRegion label="Loading workspace settings">
          <Skeleton shape="block" height={18} />
        </LoadingRegion>
      ) : (
        <>
          <Card as="section">
            <div className="settings-page__stack">
              <PictureEditor
                shape="square"
                label="Workspace logo"
                hint="Shown in the sidebar top-left. PNG, JPEG, WebP, or GIF up to 2MB."
                url={record.logo_url}
                background={record.logo_background}
                fallbackLetter={(record.name.trim()[0] ?? 'W').toUpperCase()}
                path="/workspaces/me/logo"
                backgroundPath="/workspaces/me/logo-background"
                onChange={({ url, background }) => {
                  setRecord({ ...record, ...(url !== undefined ? { logo_url: url } : {}), ...(background !== undefined ? { logo_background: background } : {}) });
                  void refreshWorkspace();
                }}
              />
              <WorkspaceFields record={record} onSaved={setRecord} />
            </div>
          </Card>
          <Card as="section" title="Current Plan" labelledBy="plan-title">
            <div className="settings-page__row">
              <Badge tone="info">{record.plan || 'Free'}</Badge>
              <span className="settings-page__note">Up to {String(workspace?.entitlements?.max_members ?? 1)} members · team reports {workspace?.entitlements?.team_reports ? 'on' : 'off'}</span>
            </div>
          </Card>
          {sync?.sync_mode && <SyncModeCard sync={sync} />}
          <ProactiveAlerts />
        </>
      )}
    </SettingsPage>
  );
}

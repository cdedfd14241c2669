import { useEffect, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { useWorkspace } from '../../core/auth/workspace-provider';
import { SettingsPage } from '../../core/settings/settings-page';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Users } from '../../core/ui/icons';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { quotaRows } from './plan-quotas';

/** The parts of GET /workspaces/me this page reads besides the workspace holder's record. */
interface PlanRecord {
  plan?: string | null;
  intent?: string | null;
}

function TeamFeatures({ record, isOwner, onEnabled }: { record: PlanRecord; isOwner: boolean; onEnabled: () => Promise<void> }) {
  const [busy, setBusy] = useState(false);
  if (record.intent === 'team') return <p className="settings-page__note">Team features are on for this workspace: shared views, team reports and invitations.</p>;
  const enable = async () => {
    setBusy(true);
    try {
      await apiClient.post('/workspaces/me/enable-team', {});
      toast.success('Team features are on');
      await onEnabled();
    } catch {
      // The API client has shown the server's reason.
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="settings-page__stack">
      <p className="settings-page__note">Use this workspace with a team: teammates see each other's day and the home page offers to invite them.</p>
      {isOwner ? (
        <div>
          <Button tone="primary" icon={Users} loading={busy} onClick={() => void enable()}>
            Turn on team features
          </Button>
        </div>
      ) : (
        <p className="settings-page__note" role="note">Only the workspace owner can turn on team features. Ask them to do it here.</p>
      )}
    </div>
  );
}

/** The current plan and its quotas; an owner can turn on team features. There is no payment on this server. */
export function PlanSettingsPage() {
  const { user } = useAuth();
  const { entitlements, refreshWorkspace } = useWorkspace();
  const [record, setRecord] = useState<PlanRecord | null>(null);
  const [failed, setFailed] = useState(false);
  const [memberCount, setMemberCount] = useState<number | null>(null);

  const load = async () => {
    const reply = await apiClient.get<{ data: PlanRecord }>('/workspaces/me', { silent: true });
    setRecord(reply.data);
  };

  useEffect(() => {
    let stale = false;
    apiClient
      .get<{ data: PlanRecord }>('/workspaces/me', { silent: true })
      .then((reply) => !stale && setRecord(reply.data))
      .catch(() => !stale && setFailed(true));
    apiClient
      .get<{ data: unknown[] }>('/team/members', { silent: true })
      .then((reply) => !stale && setMemberCount(Array.isArray(reply.data) ? reply.data.length : null))
      .catch(() => undefined);
    return () => {
      stale = true;
    };
  }, []);

  return (
    <SettingsPage title="Plan & billing" subtitle="What this workspace can use, and how it is paid for.">
      {failed ? (
        <p className="settings-page__failed" role="alert">Could not load the plan. Try again in a moment.</p>
      ) : !record ? (
        <LoadingRegion label="Loading the plan">
          <Skeleton shape="block" height={12} />
          <Skeleton lines={3} />
        </LoadingRegion>
      ) : (
        <>
          <Card as="section" title="Current plan" labelledBy="plan-current" actions={<Badge tone="info">{record.plan || 'Free'}</Badge>}>
            <ul className="settings-page__list">
              {quotaRows(entitlements, memberCount).map((row) => (
                <li key={row.label} className="settings-page__list-row">
                  <span>{row.label}</span>
                  <strong>{row.value}</strong>
                </li>
              ))}
            </ul>
          </Card>
          <Card as="section" title="Team features" labelledBy="plan-team">
            <TeamFeatures
              record={record}
              isOwner={user?.role === 'owner'}
              onEnabled={async () => {
                await Promise.all([load(), refreshWorkspace()]);
              }}
            />
          </Card>
          <Card as="section" title="Billing" labelledBy="plan-billing">
            <p className="settings-page__note">
              This Zobrin server runs on your own machine, and there is no payment here: no card to add, no invoices, no checkout. Every workspace on it
              gets the quotas above.
            </p>
          </Card>
        </>
      )}
    </SettingsPage>
  );
}

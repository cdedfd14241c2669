import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { formatAgo } from '../../core/i18n/format-ago';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextInput } from '../../core/ui/field';
import { KeyRound, Plus } from '../../core/ui/icons';
import { SecretDialog } from '../../core/ui/secret-dialog';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { fetchApiTokens, type ApiToken } from './security-api';

/** Long-lived tokens for scripts: the full token is shown once, on creation. */
export function ApiTokens() {
  const { t } = useTranslation();
  const [tokens, setTokens] = useState<ApiToken[] | null>(null);
  const [creating, setCreating] = useState(false);
  const [name, setName] = useState('');
  const [created, setCreated] = useState<{ name: string; token: string } | null>(null);
  const [revoking, setRevoking] = useState<ApiToken | null>(null);
  const [busy, setBusy] = useState(false);

  const load = useCallback(() => {
    fetchApiTokens()
      .then(setTokens)
      .catch(() => setTokens([]));
  }, []);
  useEffect(load, [load]);

  const create = async () => {
    if (!name.trim()) return;
    setBusy(true);
    try {
      const reply = await apiClient.post<{ data: { name: string; token: string } }>('/me/api-tokens', { name: name.trim() }, { silent: true });
      setCreating(false);
      setName('');
      setCreated({ name: reply.data.name, token: reply.data.token });
      load();
    } catch {
      toast.error("Couldn't create token");
    } finally {
      setBusy(false);
    }
  };

  const revoke = async () => {
    if (!revoking) return;
    setBusy(true);
    try {
      await apiClient.delete(`/me/api-tokens/${encodeURIComponent(revoking.token_id)}`, { silent: true });
      toast.success(`Revoked "${revoking.name}"`);
      setRevoking(null);
      load();
    } catch {
      toast.error("Couldn't revoke token");
    } finally {
      setBusy(false);
    }
  };

  return (
    <Card
      as="section"
      title="API tokens"
      labelledBy="api-tokens-title"
      actions={
        <Button size="sm" icon={Plus} onClick={() => setCreating(true)}>
          New token
        </Button>
      }
    >
      <p className="settings-page__note">Long-lived credentials for CLI scripts and integrations. Treat them like passwords — they grant your workspace access.</p>
      {!tokens ? (
        <LoadingRegion label="Loading API tokens">
          <Skeleton lines={2} />
        </LoadingRegion>
      ) : tokens.length === 0 ? (
        <p className="settings-page__muted">No API tokens yet.</p>
      ) : (
        <ul className="security-list">
          {tokens.map((token) => (
            <li key={token.token_id} className="security-list__row">
              <KeyRound size={18} aria-hidden="true" />
              <div className="security-list__main">
                <strong>{token.name}</strong>
                <span className="settings-page__note">
                  <code>{token.token_prefix}…</code>
                  {token.last_used_at ? ` · last used ${formatAgo(t, new Date(token.last_used_at), new Date(), 'months')}` : ' · never used'}
                </span>
              </div>
              <Button size="sm" tone="danger" title="Revoke this token" onClick={() => setRevoking(token)}>
                Revoke
              </Button>
            </li>
          ))}
        </ul>
      )}
      <Dialog
        open={creating}
        onOpenChange={(open) => {
          setCreating(open);
          if (!open) setName('');
        }}
        title="New API token"
        description="A descriptive name helps you remember which integration this token belongs to."
        size="sm"
        footer={
          <>
            <Button onClick={() => setCreating(false)}>Cancel</Button>
            <Button tone="primary" loading={busy} disabled={!name.trim()} onClick={() => void create()}>
              Create token
            </Button>
          </>
        }
      >
        <form
          onSubmit={(event) => {
            event.preventDefault();
            void create();
          }}
        >
          <Field label="Token name" hideLabel>
            <TextInput autoFocus maxLength={100} placeholder="e.g. CLI on my MacBook" value={name} onChange={(event) => setName(event.target.value)} />
          </Field>
        </form>
      </Dialog>
      <SecretDialog
        secret={created?.token ?? null}
        title="Token created — copy it now"
        description={created?.name}
        warning="You'll see the full token only this once. Store it somewhere safe; we only keep the hash."
        acknowledgeLabel="I've saved it"
        onAcknowledge={() => setCreated(null)}
      />
      <Dialog
        open={revoking !== null}
        onOpenChange={(open) => !open && setRevoking(null)}
        title="Revoke this token?"
        description={revoking ? `Any integration using "${revoking.name}" will stop working immediately. This cannot be undone.` : undefined}
        size="sm"
        footer={
          <>
            <Button onClick={() => setRevoking(null)}>Cancel</Button>
            <Button tone="danger" loading={busy} onClick={() => void revoke()}>
              Revoke
            </Button>
          </>
        }
      />
    </Card>
  );
}

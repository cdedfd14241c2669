import { useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { errorMessage } from '../../core/api/api-error';
import { Button } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextInput } from '../../core/ui/field';
import { RadioGroup } from '../../core/ui/radio-group';
import { followSlug, TOKEN_SCOPES, type TokenScope } from './agent-rules';

export interface Minted {
  display_name: string;
  token: string;
}

/** "Register an agent": name, slug that follows the name until edited, token scope; answers the minted token once. */
export function RegisterAgentDialog({ open, onOpenChange, onMinted }: { open: boolean; onOpenChange: (open: boolean) => void; onMinted: (minted: Minted) => void }) {
  const [name, setName] = useState('');
  const [slug, setSlug] = useState('');
  const [scope, setScope] = useState<TokenScope>('report_only');
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const reset = () => {
    setName('');
    setSlug('');
    setScope('report_only');
    setError(null);
  };
  const close = (next: boolean) => {
    if (!next) reset();
    onOpenChange(next);
  };
  const blank = name.trim() === '' || slug.trim() === '';
  const register = async () => {
    if (blank) return;
    setSaving(true);
    setError(null);
    try {
      const answer = await apiClient.post<{ data: Minted }>('/agents', { display_name: name.trim(), agent_slug: slug.trim(), token_scope: scope }, { silent: true });
      reset();
      onMinted(answer.data);
    } catch (failure) {
      setError(errorMessage(failure, 'Could not register the agent'));
    } finally {
      setSaving(false);
    }
  };
  return (
    <Dialog
      open={open}
      onOpenChange={close}
      title="Register an agent"
      description="Creates an agent actor and mints its API token. The token is shown once — store it in the agent's environment."
      dismissible={!saving}
      footer={
        <>
          <Button tone="ghost" onClick={() => close(false)}>
            Cancel
          </Button>
          <Button tone="primary" loading={saving} disabled={blank} onClick={register}>
            Register & mint token
          </Button>
        </>
      }
    >
      <form
        className="settings-form"
        onSubmit={(event) => {
          event.preventDefault();
          void register();
        }}
      >
        <Field label="Display name">
          <TextInput
            placeholder="Claude Code — backend repo"
            maxLength={200}
            value={name}
            onChange={(event) => {
              setSlug(followSlug(name, slug, event.target.value));
              setName(event.target.value);
            }}
          />
        </Field>
        <Field label="Slug">
          <TextInput placeholder="claude-code-backend" maxLength={64} value={slug} onChange={(event) => setSlug(event.target.value)} />
        </Field>
        <RadioGroup
          label="Token scope"
          value={scope}
          onValueChange={(value) => setScope(value as TokenScope)}
          options={TOKEN_SCOPES.map((entry) => ({ value: entry.value, label: entry.label, hint: entry.hint }))}
        />
        {error && (
          <p className="settings-page__error" role="alert">
            {error}
          </p>
        )}
      </form>
    </Dialog>
  );
}

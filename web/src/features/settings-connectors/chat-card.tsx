import { type FormEvent, useState } from 'react';
import { toast } from 'sonner';
import { PRODUCT_SITE } from '../../core/config';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Field, TextInput } from '../../core/ui/field';
import { CODE_SUCCESS, type CodePlatform, disconnectChat, errorText, sendChatCode, startChatInstall } from './connectors-api';
import { type ChatInfo, type ChatIntegration, showsCodeForm } from './connector-texts';

const CODE_PLACEHOLDER = 'K7Q2M9XA';

function instruction(chat: ChatIntegration) {
  if (chat.platform === 'msteams') return <>Install the Zobrin bot in Teams, message it once, and enter the connect code it replies with:</>;
  if (chat.platform === 'discord') return <>Run /zobrin link in Discord and enter the code here to link your account:</>;
  if (!chat.number) return <>Text "link" to the Zobrin WhatsApp number and enter the code it replies with:</>;
  return (
    <>
      Text "link" to{' '}
      <a href={`https://wa.me/${encodeURIComponent(chat.number)}?text=link`} target="_blank" rel="noreferrer">
        +{chat.number}
      </a>{' '}
      (opens WhatsApp with the message ready) and enter the code it replies with:
    </>
  );
}

type Props = { info: ChatInfo; chat: ChatIntegration; prefilledCode: string; onChanged: () => Promise<void> };

/** One chat platform: its install state, the install or code form, and Disconnect. */
export function ChatCard({ info, chat, prefilledCode, onChanged }: Props) {
  const [code, setCode] = useState(prefilledCode);
  const [busy, setBusy] = useState<'install' | 'code' | 'disconnect' | null>(null);
  const [error, setError] = useState<string | null>(null);
  const headingId = `chat-${info.platform}`;
  const connectedBadge = chat.connected || chat.linked;

  const run = async (kind: 'install' | 'code' | 'disconnect', action: () => Promise<void>, fallback: string) => {
    setError(null);
    setBusy(kind);
    try {
      await action();
    } catch (failure) {
      setError(errorText(failure, fallback));
    } finally {
      setBusy(null);
    }
  };

  const submitCode = (event: FormEvent) => {
    event.preventDefault();
    void run(
      'code',
      async () => {
        const platform = info.platform as CodePlatform;
        await sendChatCode(platform, code);
        toast.success(CODE_SUCCESS[platform]);
        setCode('');
        await onChanged();
      },
      'Invalid code',
    );
  };

  return (
    <section className="ui-card ui-card--plain ui-card--pad-md connector-card" aria-labelledby={headingId}>
      <div className="connector-card__head">
        <h3 className="connector-card__title" id={headingId}>
          {info.label}
          {chat.name && <span className="settings-page__muted"> · {chat.name}</span>}
        </h3>
        <Badge tone={connectedBadge ? 'success' : 'neutral'}>{!chat.configured ? 'Not available' : connectedBadge ? ' Connected' : 'Not connected'}</Badge>
      </div>
      <p className="settings-page__note">
        {info.description}{' '}
        <a href={`${PRODUCT_SITE}/docs/integrations/${info.guide}`} target="_blank" rel="noreferrer">
          Setup guide
        </a>
      </p>
      {!chat.configured ? (
        <p className="settings-page__note" role="note">
          Not configured on this server — see the setup guide for the required environment variables.
        </p>
      ) : (
        <div className="settings-page__stack">
          {(info.platform === 'slack' || info.platform === 'discord') && !chat.connected && (
            <div className="connector-card__actions">
              <Button tone="primary" loading={busy === 'install'} onClick={() => void run('install', () => startChatInstall(info.platform as 'slack' | 'discord'), 'Could not start the install')}>
                {busy === 'install' ? 'Opening…' : `Add to ${info.label}`}
              </Button>
            </div>
          )}
          {showsCodeForm(chat) && (
            <form className="connector-card__code" onSubmit={submitCode}>
              <p className="settings-page__note">{instruction(chat)}</p>
              <div className="connector-card__code-field">
                <Field label={`${info.label} code`} hideLabel>
                  <TextInput value={code} placeholder={CODE_PLACEHOLDER} autoComplete="off" spellCheck={false} onChange={(event) => setCode(event.target.value.toUpperCase())} />
                </Field>
              </div>
              <Button type="submit" tone="primary" loading={busy === 'code'} disabled={code.trim() === ''}>
                {info.platform === 'msteams' ? 'Connect' : 'Link'}
              </Button>
            </form>
          )}
          {chat.connected && (
            <div className="connector-card__actions">
              <Button tone="ghost" loading={busy === 'disconnect'} onClick={() => void run('disconnect', async () => {
                await disconnectChat(info.platform);
                await onChanged();
              }, 'Could not disconnect')}>
                Disconnect
              </Button>
            </div>
          )}
        </div>
      )}
      {error && (
        <p className="connector-card__problem" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}

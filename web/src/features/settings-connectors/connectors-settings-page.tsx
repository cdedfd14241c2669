import { useCallback, useEffect, useRef, useState } from 'react';
import { useSearchParams } from 'react-router';
import { toast } from 'sonner';
import { SettingsPage } from '../../core/settings/settings-page';
import { type ConnectorState, loadConnectorStates, SOURCES } from './connector-sources';
import { CHAT_PLATFORMS, type ChatIntegration, installNotice } from './connector-texts';
import { ChatCard } from './chat-card';
import { connectSource, errorText, loadChatIntegrations, OAUTH_PENDING_KEY } from './connectors-api';
import { SourceCard } from './source-card';
import './connectors-settings.css';

const NOTICE_DELAY_MS = 150;
const INSTALL_PARAMS = [
  ['slack', 'Slack'],
  ['discord', 'Discord'],
] as const;

function takePendingConnector(): string | null {
  try {
    const pending = sessionStorage.getItem(OAUTH_PENDING_KEY);
    if (pending) sessionStorage.removeItem(OAUTH_PENDING_KEY);
    return pending;
  } catch {
    return null;
  }
}

/** Settings → Connectors: the activity sources with their sync state, and the workspace's chat integrations. */
export function ConnectorsSettingsPage() {
  const [params, setParams] = useSearchParams();
  const [states, setStates] = useState<ConnectorState[] | null>(null);
  const [chats, setChats] = useState<ChatIntegration[]>([]);
  const [now, setNow] = useState(() => Date.now());
  const started = useRef(false);
  const noticeTimers = useRef<number[]>([]);
  // The link codes a chat bot sent in its link are read once, when the page opens.
  const [codes] = useState(() => ({ discord: params.get('discord_link') ?? '', whatsapp: params.get('whatsapp_link') ?? '' }));

  const reload = useCallback(async () => {
    const [sources, chat] = await Promise.allSettled([loadConnectorStates(), loadChatIntegrations()]);
    setStates(sources.status === 'fulfilled' ? sources.value : (current) => current ?? []);
    if (chat.status === 'fulfilled') setChats(chat.value);
    setNow(Date.now());
  }, []);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void reload();

    // Back from a chat install: say how it went, once, and take the result out of the address.
    for (const [param, label] of INSTALL_PARAMS) {
      const result = params.get(param);
      if (!result) continue;
      noticeTimers.current.push(
        window.setTimeout(() => {
          const notice = installNotice(label, result);
          (notice.tone === 'success' ? toast.success : notice.tone === 'info' ? toast.info : toast.error)(notice.text);
        }, NOTICE_DELAY_MS),
      );
      setParams(
        (current) => {
          current.delete(param);
          return current;
        },
        { replace: true },
      );
      void reload();
    }

    // Back from an identity provider: finish connecting the source that sent the user there.
    const pending = takePendingConnector();
    const source = SOURCES.find((candidate) => candidate.type === pending);
    if (source) {
      connectSource(source.type).then(
        (reply) => {
          if (reply.data?.needs_oauth) toast.error(`${source.providerLabel} didn't grant the permissions Zobrin needs — try connecting again.`);
          else toast.success(`${source.providerLabel} connected`);
          void reload();
        },
        (failure: unknown) => {
          toast.error(errorText(failure, `Failed to connect ${source.providerLabel}`));
          void reload();
        },
      );
    }
  }, [params, setParams, reload]);

  useEffect(() => () => noticeTimers.current.forEach((timer) => window.clearTimeout(timer)), []);

  return (
    <SettingsPage title="Connectors" subtitle="Where Zobrin pulls activity from.">
      {states === null ? (
        <p className="settings-page__note" role="status">
          Loading...
        </p>
      ) : (
        <div className="connectors-page__list">
          {SOURCES.map((source) => (
            <SourceCard key={source.type} source={source} state={states.find((state) => state.source_type === source.type)} now={now} onChanged={reload} />
          ))}
        </div>
      )}
      {chats.length > 0 && (
        <section className="connectors-page__chat" aria-labelledby="chat-integrations">
          <h2 id="chat-integrations" className="connectors-page__heading">
            Chat integrations
          </h2>
          <p className="settings-page__note">Workspace-level installs — run Zobrin from Slack, Discord, or Teams and get notifications where you already are.</p>
          <div className="connectors-page__list">
            {CHAT_PLATFORMS.map((info) => {
              const chat = chats.find((candidate) => candidate.platform === info.platform);
              if (!chat) return null;
              const code = info.platform === 'discord' ? codes.discord : info.platform === 'whatsapp' ? codes.whatsapp : '';
              return <ChatCard key={info.platform} info={info} chat={chat} prefilledCode={code.toUpperCase()} onChanged={reload} />;
            })}
          </div>
        </section>
      )}
    </SettingsPage>
  );
}

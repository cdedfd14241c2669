// The bar at the top of every signed-in page: the running session or the invitation to start one, and Ask.
import { useTranslation } from 'react-i18next';
import { useLocation, useParams, useSearchParams } from 'react-router';
import { Button } from '../../core/ui/button';
import { Sparkles } from '../../core/ui/icons';
import { FocusHeaderControl } from '../focus/focus-header-control';
import { NotificationBell } from '../notifications/notification-bell';
import { RemindMeButton } from '../reminders/remind-me-button';
import { useActiveSession } from '../sessions/active-session-context';
import { HeaderDayStrip } from './header-day-strip';
import { IdleHeader } from './idle-header';
import { RunningHeader } from './running-header';
import './session-header.css';

function AskButton() {
  const { t } = useTranslation();
  const [params, setParams] = useSearchParams();
  const open = params.get('ask') !== null;
  const toggle = () =>
    setParams((current) => {
      if (current.has('ask')) current.delete('ask');
      else current.set('ask', '1');
      return current;
    });
  return (
    <Button size="sm" tone="ghost" icon={Sparkles} title={t('smartHeader.askZobrin')} aria-pressed={open} onClick={toggle}>
      {t('smartHeader.ask')}
    </Button>
  );
}

/** Whether the page is the workspace's home, which shows the full strip itself. */
function useOnHomePage(): boolean {
  const { pathname } = useLocation();
  const { slug } = useParams();
  return pathname.replace(/\/+$/, '') === `/w/${slug}`;
}

export function SessionHeader() {
  const { activeSession } = useActiveSession();
  const onHome = useOnHomePage();
  return (
    <>
      <div className="session-header">
        <div className="session-header__main">{activeSession ? <RunningHeader session={activeSession} /> : <IdleHeader />}</div>
        <div className="session-header__end">
          {activeSession && <RemindMeButton target={{ entityType: 'session', entityId: activeSession.session_id, label: activeSession.intent_text }} />}
          <FocusHeaderControl />
          <NotificationBell />
          <AskButton />
        </div>
      </div>
      {!onHome && <HeaderDayStrip />}
    </>
  );
}

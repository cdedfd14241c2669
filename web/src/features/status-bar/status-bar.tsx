// The 32-pixel bar at the bottom of signed-in pages outside mobile mode: the panel, the rotating line,
// feedback and the bar's settings.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useAuth } from '../../core/auth/auth-provider';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import { AboutVersionRows } from '../../core/version/about-version-rows';
import { Button, IconButton } from '../../core/ui/button';
import { MessageSquarePlus, PanelBottom, SlidersHorizontal } from '../../core/ui/icons';
import { Menu, MenuCheckboxItem, MenuItem, MenuLabel, MenuSeparator } from '../../core/ui/menu';
import { Tabs } from '../../core/ui/tabs';
import { useActiveSession } from '../sessions/active-session-context';
import { useElapsedSeconds } from '../sessions/use-elapsed-seconds';
import { FeedbackDialog } from './feedback-dialog';
import { FocusTimerTab } from '../focus/focus-timer-tab';
import { InsightsTab } from './insights-tab';
import { RotatingLine } from './rotating-line';
import { statusItems } from './status-items';
import { useTeamActivity, useTodayPlateItems } from './status-bar-data';
import type { ItemGroup } from './statusbar-prefs';
import { useStatusbarPrefs } from './use-statusbar-prefs';
import './status-bar.css';

export const CLOCK_REFRESH_MS = 30_000;

const GROUP_LABELS: Record<ItemGroup, string> = {
  session: 'statusBarPrefs.session.label',
  plate: 'statusBarPrefs.plate.label',
  team_sessions: 'statusBarPrefs.teamSessions.label',
  clock: 'statusBarPrefs.clock.label',
};

function useNow(periodMs: number): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = window.setInterval(() => setNow(new Date()), periodMs);
    return () => window.clearInterval(timer);
  }, [periodMs]);
  return now;
}

export function StatusBar() {
  const { t } = useTranslation();
  const { user } = useAuth();
  const navigate = useWorkspaceNavigate();
  const { activeSession } = useActiveSession();
  const [prefs, setPref] = useStatusbarPrefs();
  const [panelOpen, setPanelOpen] = useState(false);
  const [feedbackOpen, setFeedbackOpen] = useState(false);
  const plate = useTodayPlateItems(prefs.plate);
  const teammates = useTeamActivity(prefs.team_sessions);
  const now = useNow(CLOCK_REFRESH_MS);
  const trackedSeconds = useElapsedSeconds(activeSession ?? { state: 'closed', elapsed_seconds: 0 });

  const items = statusItems(
    {
      prefs,
      session: activeSession ? { session_id: activeSession.session_id, intent_text: activeSession.intent_text, trackedSeconds } : null,
      plate,
      teammates,
      now,
      timeZone: typeof user?.timezone === 'string' ? user.timezone : undefined,
    },
    t,
  );

  return (
    <footer className="status-bar">
      {panelOpen && (
        <div className="status-bar__panel" role="region" aria-label={t('statusBar.panel')}>
          <Tabs
            label={t('statusBar.panel')}
            defaultValue="insights"
            items={[
              { value: 'timer', label: t('statusBar.tabTimer'), content: <FocusTimerTab /> },
              { value: 'insights', label: t('statusBar.tabInsights'), content: <InsightsTab /> },
              { value: 'about', label: t('statusBar.tabAbout'), content: <AboutVersionRows /> },
            ]}
          />
        </div>
      )}
      <Button size="sm" tone="ghost" icon={PanelBottom} aria-expanded={panelOpen} onClick={() => setPanelOpen((open) => !open)}>
        {t('statusBar.panel')}
      </Button>
      <RotatingLine items={items} held={panelOpen} />
      <Button size="sm" tone="ghost" icon={MessageSquarePlus} onClick={() => setFeedbackOpen(true)}>
        {t('statusBar.sendFeedback')}
      </Button>
      <FeedbackDialog open={feedbackOpen} onOpenChange={setFeedbackOpen} />
      <Menu label={t('statusBar.statusBarSettings')} side="top" align="end" trigger={<IconButton size="sm" label={t('statusBar.statusBarSettings')} icon={SlidersHorizontal} />}>
        <MenuLabel>{t('statusBar.inTheStatusBar')}</MenuLabel>
        {(Object.keys(GROUP_LABELS) as ItemGroup[]).map((group) => (
          <MenuCheckboxItem key={group} checked={prefs[group]} onCheckedChange={(on) => setPref(group, on)}>
            {t(GROUP_LABELS[group])}
          </MenuCheckboxItem>
        ))}
        <MenuSeparator />
        <MenuItem onSelect={() => navigate('/settings/profile')}>{t('statusBar.moreSettings')}</MenuItem>
      </Menu>
    </footer>
  );
}

import { Bell, CalendarDays, Clock, GitBranch, Heart, MessageSquare, Pause, RotateCcw, Sparkles, Zap, type IconComponent } from '../../core/ui/icons';
import { type AppNotification, notificationType } from './notification-types';

type Tint = 'indigo' | 'moss' | 'reed' | 'amber' | 'pink';

const ICONS: Record<string, [IconComponent, Tint]> = {
  meeting_started: [CalendarDays, 'indigo'],
  session_auto_started: [CalendarDays, 'indigo'],
  session_auto_resumed: [RotateCcw, 'moss'],
  session_not_resumed: [Pause, 'reed'],
  github_activity_discrepancy: [GitBranch, 'amber'],
  'inference.ready': [Zap, 'amber'],
  session_reaction: [Heart, 'pink'],
  session_comment: [MessageSquare, 'moss'],
  'reminder.due': [Bell, 'reed'],
  'session.inactivity_check': [Clock, 'moss'],
  no_active_session_prompt: [Sparkles, 'reed'],
  welcome: [Sparkles, 'moss'],
};

/** The entry's icon in its type's colour; a plain bell for other types. */
export function NotificationIcon({ notification }: { notification: AppNotification }) {
  const [Glyph, tint] = ICONS[notificationType(notification)] ?? [Bell, undefined];
  return (
    <span className={`notification-icon${tint ? ` notification-icon--${tint}` : ''}`} aria-hidden="true">
      <Glyph size={16} />
    </span>
  );
}

import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import { IconButton } from '../../core/ui/button';
import { SlidersHorizontal } from '../../core/ui/icons';
import { Menu, MenuItem } from '../../core/ui/menu';

/** The strip's options: working hours or the full day, and ways to the timeline, stream and sessions. */
export function TimelineOptions({ fullDay, hasSession, onChanged }: { fullDay: boolean; hasSession: boolean; onChanged: () => void }) {
  const { refreshUser } = useAuth();
  const navigate = useWorkspaceNavigate();
  const switchView = async () => {
    try {
      await apiClient.patch('/me', { timeline_view: fullDay ? 'work_hours' : 'full_day' });
      await refreshUser();
      onChanged();
    } catch {
      // The server client showed the failure; the view stays as it was.
    }
  };
  return (
    <Menu label="Timeline options" align="end" trigger={<IconButton size="sm" icon={SlidersHorizontal} label="Timeline options" />}>
      <MenuItem onSelect={() => void switchView()}>{fullDay ? 'Show work hours only' : 'Show full 24 hours'}</MenuItem>
      <MenuItem onSelect={() => navigate('/timeline')}>View full timeline →</MenuItem>
      <MenuItem onSelect={() => navigate('/?tab=stream')}>Activity stream →</MenuItem>
      {hasSession && <MenuItem onSelect={() => navigate('/sessions')}>Edit session →</MenuItem>}
    </Menu>
  );
}

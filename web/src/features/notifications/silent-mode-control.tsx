import { useEffect, useState } from 'react';
import { Button } from '../../core/ui/button';
import { Bell, BellOff } from '../../core/ui/icons';
import { Menu, MenuItem, MenuLabel, MenuSeparator } from '../../core/ui/menu';
import { formatDndLeft } from '../focus/focus-math';
import { useFocusMode } from '../focus/focus-mode-context';

const CHOICES: ReadonlyArray<[label: string, minutes: number]> = [
  ['30 minutes', 30],
  ['1 hour', 60],
  ['2 hours', 120],
  ['4 hours', 240],
  ['Until tomorrow', 960],
];

/** Silent mode's time left, or null when it is off; re-read every 30 seconds so the label stays current. */
function useDndLeft(): string | null {
  const { dnd } = useFocusMode();
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!dnd.active) return;
    setNow(Date.now());
    const timer = window.setInterval(() => setNow(Date.now()), 30_000);
    return () => window.clearInterval(timer);
  }, [dnd.active, dnd.dnd_until]);
  if (!dnd.active || !dnd.dnd_until || new Date(dnd.dnd_until).getTime() <= now) return null;
  return formatDndLeft(dnd.dnd_until, now);
}

/** The "Pause notifications" control: choose how long to stay silent, or end silent mode. */
export function SilentModeControl() {
  const { setDnd } = useFocusMode();
  const left = useDndLeft();
  const trigger = (
    <Button size="sm" tone={left ? 'secondary' : 'ghost'} icon={left ? BellOff : Bell} title={left ? `Silent mode (${left} left)` : 'Silent mode'}>
      {left ? `Silent · ${left} left` : 'Pause notifications'}
    </Button>
  );
  return (
    <Menu trigger={trigger} label="Pause notifications" align="end">
      <MenuLabel>Pause notifications</MenuLabel>
      {left ? (
        <>
          <MenuLabel>Silent for {left}</MenuLabel>
          <MenuSeparator />
          <MenuItem onSelect={() => void setDnd(null)}>Turn off silent mode</MenuItem>
        </>
      ) : (
        CHOICES.map(([label, minutes]) => (
          <MenuItem key={minutes} onSelect={() => void setDnd(minutes)}>
            {label}
          </MenuItem>
        ))
      )}
    </Menu>
  );
}

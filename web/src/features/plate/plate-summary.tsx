import { useState } from 'react';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { IconButton } from '../../core/ui/button';
import { ChevronDown, ChevronRight, Play } from '../../core/ui/icons';
import { useActiveSession } from '../sessions/active-session-context';
import { usePlateStore } from './use-plate-store';
import './plate-panel.css';

const SHOWN = 5;

/** "My Plate" in the sidebar: today's open items, each a start away, and the way to the full plate. */
export function PlateSummary({ onNavigate }: { onNavigate?: () => void }) {
  const store = usePlateStore();
  const { startSession } = useActiveSession();
  const [open, setOpen] = useState(true);
  const active = store.items.filter((item) => item.status === 'active');

  return (
    <section className="plate-summary" aria-label="My Plate">
      <button type="button" className="plate-summary__head" aria-expanded={open} onClick={() => setOpen((value) => !value)}>
        {open ? <ChevronDown size={14} aria-hidden="true" /> : <ChevronRight size={14} aria-hidden="true" />}
        My Plate
        <span className="plate-summary__count">{store.loaded ? active.length : ''}</span>
      </button>
      {open && store.loaded && (
        <>
          {active.length === 0 ? (
            <p className="plate-summary__empty">Nothing on your plate yet.</p>
          ) : (
            <ul className="plate-summary__items">
              {active.slice(0, SHOWN).map((item) => (
                <li key={item.plate_item_id} className="plate-summary__item">
                  <WorkspaceLink to={`/?plate_item=${encodeURIComponent(item.plate_item_id)}`} onClick={onNavigate} className="plate-summary__title">
                    {item.title}
                  </WorkspaceLink>
                  {!item.has_live_session && (
                    <IconButton size="sm" icon={Play} label={`Start a session on “${item.title}”`} onClick={() => void startSession({ kind: 'plate_item', item }).catch(() => undefined)} />
                  )}
                </li>
              ))}
            </ul>
          )}
          {active.length > SHOWN && (
            <WorkspaceLink to="/" onClick={onNavigate} className="plate-summary__more">
              +{active.length - SHOWN} more on Today
            </WorkspaceLink>
          )}
        </>
      )}
    </section>
  );
}

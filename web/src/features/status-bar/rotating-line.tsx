// One status item at a time: a new one every 8 s (faded over 300 ms), held while the panel is open.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import type { StatusItem } from './status-items';

export const ROTATE_MS = 8_000;
export const FADE_MS = 300;

export function RotatingLine({ items, held }: { items: StatusItem[]; held: boolean }) {
  const { t } = useTranslation();
  const navigate = useWorkspaceNavigate();
  const [index, setIndex] = useState(0);
  const [fading, setFading] = useState(false);

  useEffect(() => {
    if (held || items.length < 2) return;
    let fadeTimer: number | undefined;
    const timer = window.setInterval(() => {
      setFading(true);
      fadeTimer = window.setTimeout(() => {
        setIndex((current) => current + 1);
        setFading(false);
      }, FADE_MS);
    }, ROTATE_MS);
    return () => {
      window.clearInterval(timer);
      window.clearTimeout(fadeTimer);
    };
  }, [held, items.length]);

  if (items.length === 0) {
    return (
      <span className="status-line status-line--empty">
        <span aria-hidden="true">·</span> {t('statusBar.nothingToShow')}
      </span>
    );
  }
  const item = items[index % items.length]!;
  const follow = () => item.href && navigate(item.href);
  return (
    <span
      className={fading ? 'status-line status-line--fading' : 'status-line'}
      role={item.href ? 'link' : undefined}
      tabIndex={item.href ? 0 : undefined}
      title={item.title}
      aria-live="off"
      onClick={follow}
      onKeyDown={(event) => {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          follow();
        }
      }}
    >
      {item.text}
    </span>
  );
}

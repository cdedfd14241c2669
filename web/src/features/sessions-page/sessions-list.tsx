// The listed sessions, virtualised: only the rows in view (and a few around them) are in the page, so hundreds of
// sessions scroll smoothly; the list scrolls from its own focus, and each row tells its place in the whole list.
import { useVirtualizer } from '@tanstack/react-virtual';
import { memo, useEffect, useRef } from 'react';
import { SessionRow } from './session-row';
import type { ListedSession } from './session-rules';

/** A session as the list shows it, worked out once per listing. */
export interface ListedRow {
  session: ListedSession;
  minutes: number;
  goalTitle: string | null;
}

/** What a drawn row says of its session's times: worked out only for the rows drawn. */
export interface RowText {
  flag: string | null;
  timeText: string;
}

/** First guess of a row's height before it is measured, and the space between rows. */
const ROW_ESTIMATE_PX = 88;
const ROW_GAP_PX = 8;

/** Drawn again only when its own props change: another filter redraws the list when its answer arrives, not before. */
export const SessionsList = memo(function SessionsList({ rows, describe, selected, onSelect, onReviewed }: {
  rows: readonly ListedRow[];
  describe(session: ListedSession): RowText;
  selected: ReadonlySet<string>;
  onSelect(sessionId: string, on: boolean): void;
  onReviewed(session: ListedSession): void;
}) {
  const scroller = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => ROW_ESTIMATE_PX,
    getItemKey: (index) => rows[index]!.session.session_id,
    gap: ROW_GAP_PX,
    overscan: 4,
  });
  // A new answer (its first session differs) starts at the top; "Load more" appends and keeps the place. A list
  // already at the top is left alone: moving it would force a layout in the middle of drawing the new rows.
  const firstId = rows[0]?.session.session_id;
  useEffect(() => {
    if (virtualizer.scrollOffset) virtualizer.scrollToOffset(0);
  }, [firstId, virtualizer]);
  const longest = rows.reduce((max, row) => Math.max(max, row.minutes), 0);

  return (
    <div ref={scroller} className="sessions-list__scroll" tabIndex={0} role="region" aria-label="Sessions list">
      <ul className="sessions-list" aria-label="Sessions" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((item) => {
          const row = rows[item.index]!;
          const { flag, timeText } = describe(row.session);
          return (
            <SessionRow
              key={row.session.session_id}
              index={item.index}
              count={rows.length}
              start={item.start}
              measureRef={virtualizer.measureElement}
              session={row.session}
              minutes={row.minutes}
              longestMinutes={longest}
              flag={flag}
              goalTitle={row.goalTitle}
              project={row.session.project?.name ?? null}
              selected={selected.has(row.session.session_id)}
              onSelect={onSelect}
              onReviewed={onReviewed}
              timeText={timeText}
            />
          );
        })}
      </ul>
    </div>
  );
});

import { type CollisionDetection, closestCenter, type KeyboardCoordinateGetter, pointerWithin, rectIntersection, useDroppable } from '@dnd-kit/core';
import { sortableKeyboardCoordinates } from '@dnd-kit/sortable';
import type { ReactNode } from 'react';
import { isOtherDayDrag, TODAY_DROP_ID } from './bring-to-today';

/** Today's list as a place to drop rows of other days; it shows an outline while one is over it. */
export function TodayDropZone({ children }: { children: ReactNode }) {
  const { setNodeRef, isOver, active } = useDroppable({ id: TODAY_DROP_ID });
  const fromOtherDay = isOtherDayDrag(active?.data.current);
  return (
    <div ref={setNodeRef} className={fromOtherDay && isOver ? 'plate-today-drop plate-today-drop--over' : 'plate-today-drop'}>
      {children}
    </div>
  );
}

/**
 * Today's rows reorder against the closest row. A row of another day lands only on the today zone itself: under
 * the pointer when it is dragged by pointer, by overlap when the keyboard moves it.
 */
export const plateCollisions: CollisionDetection = (args) => {
  if (!isOtherDayDrag(args.active.data.current)) return closestCenter({ ...args, droppableContainers: args.droppableContainers.filter((container) => container.id !== TODAY_DROP_ID) });
  const zone = args.droppableContainers.filter((container) => container.id === TODAY_DROP_ID);
  return args.pointerCoordinates ? pointerWithin({ ...args, droppableContainers: zone }) : rectIntersection({ ...args, droppableContainers: zone });
};

/**
 * Arrow keys move today's rows among themselves; a picked-up row of another day jumps onto the today zone with
 * Up (Space then drops it there, Escape puts it back).
 */
export const plateKeyboardCoordinates: KeyboardCoordinateGetter = (event, args) => {
  if (!isOtherDayDrag(args.context.active?.data.current)) return sortableKeyboardCoordinates(event, args);
  const zone = args.context.droppableRects.get(TODAY_DROP_ID);
  if (event.code !== 'ArrowUp' || !zone) return undefined;
  event.preventDefault();
  return { x: zone.left, y: zone.top };
};

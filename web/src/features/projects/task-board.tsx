// The status board: cards in four status columns (optionally in sections), moved by dragging with the pointer
// (after 8 px) or the keyboard (Space to lift, arrows to change column, Space to drop, Escape to cancel).
// A move shows at once; when the server refuses it the card goes back and a toast says why.
import {
  DndContext, DragOverlay, KeyboardSensor, PointerSensor, useDraggable, useDroppable, useSensor, useSensors,
  type Announcements, type DragEndEvent, type DragStartEvent, type KeyboardCoordinateGetter, type UniqueIdentifier,
} from '@dnd-kit/core';
import { useState } from 'react';
import { toast } from 'sonner';
import { ApiError } from '../../core/api/api-client';
import { Button } from '../../core/ui/button';
import { patchTask } from '../work-items/work-items-api';
import type { Task, TaskStatus } from '../work-items/task-types';
import { BOARD_COLUMNS, cardDropId, columnDropId, DRAG_DISTANCE_PX, dropStatus, targetColumnLabel } from './board-rules';
import './task-board.css';

export interface BoardSection {
  key: string;
  label: string;
  projectId?: string;
  tasks: Task[];
}

export interface TaskBoardProps {
  sections: BoardSection[];
  onOpenTask(taskId: string): void;
  onOpenProject?(projectId: string): void;
  /** A task's status changed here (or went back after a refusal). */
  onTaskChanged(task: Task): void;
}

/**
 * Arrow keys jump the lifted card to the nearest column left or right (or above or below, between sections).
 * Columns are compared by their centres, so the jump holds however the page around the board is laid out.
 */
const columnJumps: KeyboardCoordinateGetter = (event, { context, currentCoordinates, active }) => {
  const columns = [...context.droppableRects.entries()].filter(([id]) => String(id).startsWith('column:')).map(([, rect]) => rect);
  const size = active ? context.droppableRects.get(active) ?? context.activeNode?.getBoundingClientRect() : undefined;
  const x = currentCoordinates.x + (size?.width ?? 0) / 2;
  const y = currentCoordinates.y + (size?.height ?? 0) / 2;
  const centre = (rect: (typeof columns)[number]) => ({ cx: rect.left + rect.width / 2, cy: rect.top + rect.height / 2 });
  const ahead: Record<string, (rect: (typeof columns)[number]) => boolean> = {
    ArrowRight: (rect) => centre(rect).cx > x + rect.width / 2,
    ArrowLeft: (rect) => centre(rect).cx < x - rect.width / 2,
    ArrowDown: (rect) => centre(rect).cy > y + rect.height / 2,
    ArrowUp: (rect) => centre(rect).cy < y - rect.height / 2,
  };
  const isAhead = ahead[event.code];
  if (!isAhead) return undefined;
  event.preventDefault();
  const distance = (rect: (typeof columns)[number]) => Math.hypot(centre(rect).cx - x, (centre(rect).cy - y) * 4);
  const target = columns.filter(isAhead).sort((a, b) => distance(a) - distance(b))[0];
  if (!target) return currentCoordinates;
  return { x: target.left + 8, y: target.top + 40 };
};

function Card({ task, onOpen, overlay = false }: { task: Task; onOpen?: () => void; overlay?: boolean }) {
  const { attributes, listeners, setNodeRef, isDragging } = useDraggable({ id: task.task_id, disabled: overlay });
  const { setNodeRef: setDropRef } = useDroppable({ id: cardDropId(task.task_id), disabled: overlay });
  return (
    <div ref={setDropRef} className="board-card__slot">
      <div
        ref={overlay ? undefined : setNodeRef}
        className={`board-card${isDragging ? ' board-card--lifted' : ''}${overlay ? ' board-card--overlay' : ''}`}
        {...(overlay ? {} : attributes)}
        {...(overlay ? {} : listeners)}
        aria-roledescription="Task card"
        aria-label={`${task.human_id} ${task.title}`}
      >
        <span className="board-card__key">{task.human_id}</span>
        <span className={`board-card__title${task.status === 'done' ? ' board-card__title--done' : ''}`}>{task.title}</span>
      </div>
      {!overlay && (
        <Button size="sm" tone="ghost" onClick={onOpen} aria-label={`Open ${task.human_id}`}>
          Open
        </Button>
      )}
    </div>
  );
}

function Column({ scope, status, label, dot, tasks, onOpenTask }: { scope: string; status: TaskStatus; label: string; dot: string; tasks: Task[]; onOpenTask(id: string): void }) {
  const { setNodeRef, isOver } = useDroppable({ id: columnDropId(scope, status) });
  return (
    <section ref={setNodeRef} className={`board-column${isOver ? ' board-column--over' : ''}`} aria-label={`${label} column`}>
      <header className="board-column__head">
        <span className="board-column__dot" style={{ background: dot }} aria-hidden="true" />
        {label}
        <span className="board-column__count">{tasks.length}</span>
      </header>
      <div className="board-column__cards">
        {tasks.map((task) => (
          <Card key={task.task_id} task={task} onOpen={() => onOpenTask(task.task_id)} />
        ))}
      </div>
    </section>
  );
}

export function TaskBoard({ sections, onOpenTask, onOpenProject, onTaskChanged }: TaskBoardProps) {
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: DRAG_DISTANCE_PX } }),
    useSensor(KeyboardSensor, { coordinateGetter: columnJumps }),
  );
  const [lifted, setLifted] = useState<Task | null>(null);
  const byId = new Map(sections.flatMap((section) => section.tasks).map((task) => [task.task_id, task]));

  // Spoken as the card moves: task titles and column names, never the internal ids.
  const titleOf = (id: UniqueIdentifier) => byId.get(String(id))?.title ?? 'The card';
  const columnOf = (id: UniqueIdentifier) => targetColumnLabel(String(id), (taskId) => byId.get(taskId)?.status);
  const announcements: Announcements = {
    onDragStart: ({ active }) => `Picked up ${titleOf(active.id)}.`,
    onDragOver: ({ active, over }) => {
      const column = over ? columnOf(over.id) : null;
      return column ? `${titleOf(active.id)} is over the ${column} column.` : `${titleOf(active.id)} is not over a column.`;
    },
    onDragEnd: ({ active, over }) => {
      const column = over ? columnOf(over.id) : null;
      return column ? `${titleOf(active.id)} was dropped in the ${column} column.` : `${titleOf(active.id)} was put back.`;
    },
    onDragCancel: ({ active }) => `Moving ${titleOf(active.id)} was cancelled.`,
  };

  const onDragStart = (event: DragStartEvent) => setLifted(byId.get(String(event.active.id)) ?? null);
  const onDragEnd = async (event: DragEndEvent) => {
    setLifted(null);
    const task = byId.get(String(event.active.id));
    if (!task || !event.over) return;
    const status = dropStatus(String(event.over.id), task.status, (id) => byId.get(id)?.status);
    if (!status) return;
    onTaskChanged({ ...task, status });
    try {
      onTaskChanged(await patchTask(task.task_id, { status }, true));
    } catch (error) {
      onTaskChanged(task);
      const reason = error instanceof ApiError && error.message ? error.message : 'the server did not answer';
      toast.error(`Couldn't move “${task.title}” — ${reason}. It is back in ${BOARD_COLUMNS.find((column) => column.status === task.status)!.label}.`);
    }
  };

  return (
    <DndContext
      sensors={sensors}
      onDragStart={onDragStart}
      onDragEnd={(event) => void onDragEnd(event)}
      onDragCancel={() => setLifted(null)}
      accessibility={{
        screenReaderInstructions: { draggable: 'To move this card, press Space, use the arrow keys to choose a column, then press Space again. Escape cancels.' },
        announcements,
      }}
    >
      <div className="board">
        {sections.map((section) => (
          <div key={section.key} className="board-section">
            {sections.length > 1 || section.label ? (
              <h3 className="board-section__title">
                {section.projectId && onOpenProject ? (
                  <button type="button" className="board-section__link" onClick={() => onOpenProject(section.projectId!)}>{section.label}</button>
                ) : (
                  section.label
                )}
              </h3>
            ) : null}
            <div className="board-section__columns">
              {BOARD_COLUMNS.map((column) => (
                <Column
                  key={column.status}
                  scope={section.key}
                  status={column.status}
                  label={column.label}
                  dot={column.dot}
                  tasks={section.tasks.filter((task) => task.status === column.status)}
                  onOpenTask={onOpenTask}
                />
              ))}
            </div>
          </div>
        ))}
      </div>
      <DragOverlay>{lifted ? <Card task={lifted} overlay /> : null}</DragOverlay>
    </DndContext>
  );
}

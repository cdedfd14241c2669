import {
  DndContext,
  type DragEndEvent,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
} from '@dnd-kit/core';
import { SortableContext, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { type MouseEvent, useCallback, useEffect, useMemo, useState } from 'react';
import { useSearchParams } from 'react-router';
import { toast } from 'sonner';
import { useActiveSession } from '../sessions/active-session-context';
import { Button, IconButton } from '../../core/ui/button';
import { EmptyState } from '../../core/ui/empty-state';
import { Plus, RotateCcw, StickyNote, X } from '../../core/ui/icons';
import { Menu, MenuItem } from '../../core/ui/menu';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { AddPlateForm } from './add-plate-form';
import { bringToToday, isOtherDayDrag, TODAY_DROP_ID } from './bring-to-today';
import { CapacityDialog } from './capacity-dialog';
import { celebrateAt, showCompletionToast } from './completion-feedback';
import { FocusTimeLine } from './focus-time-line';
import { isTimedMeeting } from './meeting-groups';
import { MeetingGroupsList } from './meeting-groups-list';
import { MoveDayDialog } from './move-day-dialog';
import { OtherDays } from './other-days';
import { suggestOverflow } from './overflow-suggestion';
import { addLocalDays, minutesOrHours } from './plate-dates';
import { PlateItemDetails } from './plate-item-details';
import { PlateItemRow, type RowActions } from './plate-item-row';
import type { AddBody, PlateRecord, PlateResult } from './plate-types';
import { ReorganizeDialog } from './reorganize-dialog';
import { TransferDialog } from './transfer-dialog';
import { ADD_PLATE_EVENT, useAddPlateShortcut } from './use-add-plate-shortcut';
import { plateCollisions, plateKeyboardCoordinates, TodayDropZone } from './today-drop-zone';
import { useCarryForward } from './use-carry-forward';
import type { PlateStore } from './use-plate-store';
import './plate-panel.css';

/** A list this long is where work hides. */
export const LONG_LIST = 30;
const FLASH_MS = 1600;
const ITEMS_PARAM = 'plate_item';
const ADD_PARAM = 'plate_add';

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** Today's plate: adding, the capacity dialog, ordering, completing, moving, overflow and the other days. */
export function PlatePanel({ store, collapsed = false }: { store: PlateStore; collapsed?: boolean }) {
  const { activeSession, startSession, requestClose } = useActiveSession();
  const [params, setParams] = useSearchParams();
  const [adding, setAdding] = useState<'today' | 'tomorrow' | null>(null);
  const [pending, setPending] = useState<AddBody | null>(null);
  const [reorganizing, setReorganizing] = useState(false);
  const [retryAfterReorganize, setRetryAfterReorganize] = useState<AddBody | null>(null);
  const [transfer, setTransfer] = useState<{ item: PlateRecord; mode: 'send' | 'clone' } | null>(null);
  const [pickDayFor, setPickDayFor] = useState<PlateRecord | null>(null);
  const [overflowDismissedFor, setOverflowDismissedFor] = useState<string | null>(null);
  const [longListDismissedAt, setLongListDismissedAt] = useState(0);
  const [flashing, setFlashing] = useState<string | null>(null);
  const carryForward = useCarryForward(store);

  useAddPlateShortcut();
  useEffect(() => {
    const take = (event: Event) => {
      if (collapsed || event.defaultPrevented) return;
      event.preventDefault();
      setAdding('today');
    };
    window.addEventListener(ADD_PLATE_EVENT, take);
    return () => window.removeEventListener(ADD_PLATE_EVENT, take);
  }, [collapsed]);

  useEffect(() => {
    if (params.get(ADD_PARAM) !== 'tomorrow') return;
    setAdding('tomorrow');
    setParams((current) => {
      current.delete(ADD_PARAM);
      return current;
    }, { replace: true });
  }, [params, setParams]);

  const active = store.items.filter((item) => item.status === 'active');
  const done = store.items.filter((item) => item.status === 'done');
  const sessionItemId = activeSession ? activeSession.plate_item_id ?? (activeSession.origin_source === 'plate' ? activeSession.origin_ref : null) : null;
  const besideSession = active.filter((item) => item.plate_item_id !== sessionItemId);
  const meetings = besideSession.filter(isTimedMeeting);
  const listed = besideSession.filter((item) => !isTimedMeeting(item));
  const sessionItem = active.find((item) => item.plate_item_id === sessionItemId) ?? null;

  const overflow = useMemo(() => suggestOverflow(store.items, store.dayCapacity?.available_min), [store.items, store.dayCapacity]);
  const itemSetKey = active.map((item) => item.plate_item_id).sort().join(',');
  const showOverflow = overflow.chosen.length > 0 && overflowDismissedFor !== itemSetKey;
  const showLongList = active.length >= LONG_LIST && active.length > longListDismissedAt;

  const detailsId = params.get(ITEMS_PARAM);
  const detailsItem = detailsId ? store.items.find((item) => item.plate_item_id === detailsId) ?? null : null;
  const setDetails = (id: string | null) =>
    setParams((current) => {
      if (id) current.set(ITEMS_PARAM, id);
      else current.delete(ITEMS_PARAM);
      return current;
    });

  const add = useCallback(
    async (body: AddBody): Promise<PlateResult> => {
      const result = await store.addItem(body);
      if (!result.ok && result.reason === 'capacity_exceeded') setPending(body);
      else if (!result.ok) toast.error(result.message);
      return result;
    },
    [store],
  );

  const start = (item: PlateRecord) => {
    startSession({ kind: 'plate_item', item }).catch(() => undefined);
  };

  const complete = (item: PlateRecord, event: MouseEvent<HTMLElement> | null) => {
    if (event) {
      const rect = event.currentTarget.getBoundingClientRect();
      celebrateAt(event.clientX || rect.left + rect.width / 2, event.clientY || rect.top + rect.height / 2);
    }
    void store.completeItem(item.plate_item_id);
    showCompletionToast(item, () => void store.uncompleteItem(item.plate_item_id));
    if (item.plate_item_id === sessionItemId) requestClose();
  };

  const moved = (result: PlateResult) => {
    if (!result.ok) toast.error(result.reason === 'capacity_exceeded' ? 'That day’s plate is full.' : result.message);
  };

  const actions: RowActions = {
    onComplete: complete,
    onUncomplete: (item) => void store.uncompleteItem(item.plate_item_id),
    onStart: start,
    onMoveUp: (item) => void store.moveUp(item.plate_item_id),
    onMoveDown: (item) => void store.moveDown(item.plate_item_id),
    onSnooze: (item, days) => void store.snoozeItem(item.plate_item_id, days).then(moved),
    onPickDay: setPickDayFor,
    onTransfer: (item, mode) => setTransfer({ item, mode }),
    onOpenDetails: (item) => setDetails(item.plate_item_id),
    onRemove: (item) => void store.removeItem(item.plate_item_id),
    onAutoResume: (item, flag) => void store.setAutoResume(item.plate_item_id, flag),
    onTomorrow: (item) => void store.snoozeItem(item.plate_item_id, 1).then(moved),
  };

  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: 6 } }),
    useSensor(KeyboardSensor, { coordinateGetter: plateKeyboardCoordinates }),
  );
  const onDragEnd = ({ active: dragged, over }: DragEndEvent) => {
    if (!over) return;
    const fromOtherDay = dragged.data.current;
    if (isOtherDayDrag(fromOtherDay)) {
      if (over.id === TODAY_DROP_ID) void bringToToday(store, fromOtherDay.item);
      return;
    }
    if (dragged.id !== over.id) void store.reorderItems(String(dragged.id), String(over.id));
  };

  const review = () => {
    const first = overflow.chosen[0];
    if (!first) return;
    document.querySelector(`[data-plate-item="${first}"]`)?.scrollIntoView({ block: 'center', behavior: 'smooth' });
    setFlashing(first);
    window.setTimeout(() => setFlashing(null), FLASH_MS);
  };

  const closeReorganize = useCallback(() => setReorganizing(false), []);
  const afterReorganize = useCallback(() => {
    if (retryAfterReorganize) {
      void add(retryAfterReorganize);
      setRetryAfterReorganize(null);
    }
  }, [add, retryAfterReorganize]);

  const pendingCount = carryForward.pendingCount;
  return (
    <section className="plate-panel" aria-labelledby="plate-panel-title">
      <header className="plate-panel__head">
        <h2 id="plate-panel-title" className="plate-panel__title">
          My Plate <span className="plate-panel__count">{active.length}</span>
        </h2>
        <div className="plate-panel__tools">
          <Menu
            label="Bring forward"
            align="end"
            trigger={
              <Button
                size="sm"
                tone="ghost"
                icon={RotateCcw}
                title={pendingCount > 0 ? `${plural(pendingCount, 'unfinished item', 'unfinished items')} from previous days — bring them forward` : 'Bring unfinished items forward'}
              >
                Bring forward{store.carryForwardDates.length > 0 ? ` (${store.carryForwardDates.length > 9 ? '9+' : store.carryForwardDates.length})` : ''}
              </Button>
            }
          >
            {carryForward.windows.map((window) => (
              <MenuItem key={window.days} onSelect={() => void carryForward.run(window.days)} detail={`${window.count} ${window.count === 1 ? 'day' : 'days'}`}>
                {window.label}
              </MenuItem>
            ))}
          </Menu>
          <Button size="sm" tone="primary" icon={Plus} title="Add to my plate (⌘⇧P)" onClick={() => setAdding(adding ? null : 'today')}>
            Add to my plate
          </Button>
        </div>
      </header>

      {adding && (
        <AddPlateForm
          forTomorrow={adding === 'tomorrow'}
          tomorrow={addLocalDays(store.today, 1)}
          todayItems={store.items}
          onAdd={add}
          onClose={() => setAdding(null)}
        />
      )}

      <FocusTimeLine items={store.items} capacity={store.dayCapacity} onReorganize={() => setReorganizing(true)} />

      {showOverflow && (
        <div className="plate-alert" role="status">
          <span>
            Over by ~{minutesOrHours(overflow.deficit)} — {plural(overflow.chosen.length, 'item', 'items')} won't fit today
          </span>
          <Button size="sm" tone="ghost" onClick={review}>
            Review
          </Button>
          <Button size="sm" tone="ghost" onClick={() => setReorganizing(true)}>
            Reorganize
          </Button>
          <IconButton size="sm" icon={X} label="Dismiss until a new item is added (or the page reloads)" onClick={() => setOverflowDismissedFor(itemSetKey)} />
        </div>
      )}
      {showLongList && (
        <div className="plate-alert" role="status">
          <span>{active.length} items on today’s plate — a long list is where work hides</span>
          <Button size="sm" tone="ghost" onClick={() => setReorganizing(true)}>
            Reorganize
          </Button>
          <IconButton size="sm" icon={X} label="Dismiss until more items are added" onClick={() => setLongListDismissedAt(active.length)} />
        </div>
      )}

      {sessionItem && (
        <div className="plate-session-card" aria-label="Current session">
          <span className="plate-session-card__state">{activeSession?.state === 'paused' ? 'PAUSED' : 'NOW'}</span>
          <button type="button" className="plate-row__title" onClick={() => setDetails(sessionItem.plate_item_id)} title="Open item — context & attachments">
            {activeSession?.intent_text || sessionItem.title}
          </button>
        </div>
      )}

      <DndContext sensors={sensors} collisionDetection={plateCollisions} onDragEnd={onDragEnd}>
        <TodayDropZone>
          {!store.loaded && store.loading ? (
            <LoadingRegion label="Loading your plate">
              <Skeleton lines={4} />
            </LoadingRegion>
          ) : besideSession.length === 0 && done.length === 0 && !sessionItem ? (
            <EmptyState icon={StickyNote} title="Nothing on your plate yet" level={3}>
              Add what you mean to do today — a note, a task, anything.
            </EmptyState>
          ) : (
            <>
              <MeetingGroupsList meetings={meetings} actions={actions} />
              <SortableContext items={listed.map((item) => item.plate_item_id)} strategy={verticalListSortingStrategy}>
                <ol className="plate-list" aria-label="Today's plate">
                  {listed.map((item, index) => (
                    <PlateItemRow
                      key={item.plate_item_id}
                      item={item}
                      actions={actions}
                      first={index === 0}
                      last={index === listed.length - 1}
                      suggestedTomorrow={overflow.chosen.includes(item.plate_item_id)}
                      flashing={flashing === item.plate_item_id}
                      sessionRunningOnIt={item.plate_item_id === sessionItemId}
                    />
                  ))}
                </ol>
              </SortableContext>
              {done.length > 0 && (
                <SortableContext items={done.map((item) => item.plate_item_id)} strategy={verticalListSortingStrategy}>
                  <ol className="plate-list plate-list--done" aria-label="Done today">
                    {done.map((item) => (
                      <PlateItemRow key={item.plate_item_id} item={item} actions={actions} first last suggestedTomorrow={false} flashing={false} sessionRunningOnIt={false} />
                    ))}
                  </ol>
                </SortableContext>
              )}
            </>
          )}
        </TodayDropZone>
        <OtherDays store={store} onStart={start} />
      </DndContext>

      <CapacityDialog
        pending={pending}
        count={store.items.length}
        limit={store.capacity}
        addItem={store.addItem}
        onDone={() => setAdding(null)}
        onClose={() => setPending(null)}
        onReorganize={() => {
          setRetryAfterReorganize(pending);
          setPending(null);
          setReorganizing(true);
        }}
      />
      <ReorganizeDialog open={reorganizing} onClose={closeReorganize} onApplied={afterReorganize} />
      <TransferDialog target={transfer} onClose={() => setTransfer(null)} transfer={store.transferItem} />
      <MoveDayDialog
        item={pickDayFor}
        minDate={addLocalDays(store.today, 1)}
        onClose={() => setPickDayFor(null)}
        onMove={(item, date) => {
          setPickDayFor(null);
          void store.moveItemToDate(item.plate_item_id, date).then(moved);
        }}
      />
      <PlateItemDetails item={detailsItem} onClose={() => setDetails(null)} rename={store.renameItem} onStart={start} />
    </section>
  );
}

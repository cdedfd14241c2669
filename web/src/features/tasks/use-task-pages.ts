// The task list's rows, read a page at a time: the counts and the first rows of a query arrive together (the old
// rows stay until then), and further pages load as their rows scroll into view.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { subscribe } from '../../core/tab-sync/tab-sync';
import type { Task } from '../work-items/task-types';
import {
  countsPath, groupsOf, pageKey, pagesFor, PAGE_SIZE, rowsOf, tasksPath, WHOLE_LIST, type ListRow, type PageRef, type TaskCounts,
} from './task-list-paging';
import type { TaskListQuery } from './task-list-query';

/** Rows read with the first answer of a new query: a screenful and then some. */
const FIRST_ROWS = 60;

interface Loaded {
  identity: string;
  counts: TaskCounts;
  pages: Map<string, Task[]>;
}

export interface TaskPages {
  /** Names the query's filters, order and view: another identity is another list. */
  identity: string;
  counts: TaskCounts | null;
  rows: ListRow[];
  /** The task in a row's slot, once its page has arrived. */
  taskAt(row: ListRow): Task | undefined;
  /**
   * Starts reading another query's counts and first rows at once (from the click that asks for it), so the reads
   * run while the page redraws for the new address; the load for that query then uses them.
   */
  preload(query: TaskListQuery): void;
  /** Loads the pages of rows `from` to `to` that have not arrived yet. */
  show(from: number, to: number): void;
  /** A loaded task by id or readable key. */
  find(key: string): Task | undefined;
  replace(task: Task): void;
  reload(): void;
  isLoading: boolean;
  failed: boolean;
}

const read = async <T>(path: string) => (await apiClient.get<{ data: T }>(path)).data;

/** Names a query's filters, order and view: another identity is another list. */
const identityOf = (query: TaskListQuery, myActorId: string | null) => `${countsPath(query, myActorId)}&sort=${query.sort}&dir=${query.dir}`;

/** The first reads of a query: its counts and, for the flat list shown from its top, its first page, which needs no counts. */
interface FirstReads {
  identity: string;
  counts: Promise<TaskCounts>;
  firstFlat: Promise<Task[]> | null;
}

function startFirstReads(query: TaskListQuery, myActorId: string | null, fromTop: boolean): FirstReads {
  const firstFlat = query.view === 'flat' && fromTop ? read<Task[]>(tasksPath(query, myActorId, WHOLE_LIST, 0)) : null;
  const counts = read<TaskCounts>(countsPath(query, myActorId));
  // Read ahead and perhaps never used: a failure is reported by the load that uses it.
  firstFlat?.catch(() => undefined);
  counts.catch(() => undefined);
  return { identity: identityOf(query, myActorId), counts, firstFlat };
}

export function useTaskPages(query: TaskListQuery, myActorId: string | null, names: Map<string, string>): TaskPages {
  const identity = identityOf(query, myActorId);
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [isLoading, setLoading] = useState(true);
  const [failed, setFailed] = useState(false);
  const generation = useRef(0);
  const requested = useRef(new Set<string>());
  const visible = useRef<[number, number]>([0, FIRST_ROWS]);
  const early = useRef<FirstReads | null>(null);
  // Tasks changed here (a status click, a save) since the reads in flight began: those reads may have been
  // answered before the change, so their rows give way to these. A new load starts a new generation, after which
  // only edits made later can matter.
  const edits = useRef(new Map<string, { task: Task; seq: number }>());
  const editSeq = useRef(0);
  const withEditsSince = (since: number, tasks: Task[]) =>
    tasks.map((row) => {
      const edit = edits.current.get(row.task_id);
      return edit && edit.seq > since ? edit.task : row;
    });
  const latest = useRef({ query, myActorId, names, identity });
  latest.current = { query, myActorId, names, identity };

  const readPage = (page: Pick<PageRef, 'group' | 'offset'>) => read<Task[]>(tasksPath(latest.current.query, latest.current.myActorId, page.group, page.offset));

  /** Reads the counts and the pages of the rows in view, then shows them at once; `fromTop` starts at the first row. */
  const load = useCallback(async (fromTop: boolean) => {
    const call = ++generation.current;
    const { query: q, myActorId: me, names: labels, identity: id } = latest.current;
    if (fromTop) visible.current = [0, FIRST_ROWS];
    // Reads started ahead serve only the first load of their own query.
    const ahead = fromTop && early.current?.identity === id ? early.current : null;
    early.current = null;
    edits.current.clear();
    const since = editSeq.current;
    setLoading(true);
    try {
      const { counts: countsRead, firstFlat } = ahead ?? startFirstReads(q, me, visible.current[0] === 0);
      const counts = await countsRead;
      const rows = rowsOf(groupsOf(counts, q.view, labels), q.view);
      const wanted = pagesFor(rows, visible.current[0], visible.current[1]);
      const pages = await Promise.all(wanted.map((page) => (firstFlat && page.offset === 0 ? firstFlat : readPage(page))));
      if (call !== generation.current) return;
      requested.current = new Set(wanted.map((page) => page.key));
      setLoaded({ identity: id, counts, pages: new Map(wanted.map((page, index) => [page.key, withEditsSince(since, pages[index]!)])) });
      setFailed(false);
    } catch {
      if (call === generation.current) setFailed(true);
    } finally {
      if (call === generation.current) setLoading(false);
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => void load(true), [identity, load]);
  useEffect(() => subscribe('task:changed', () => void load(false)), [load]);

  const current = loaded?.counts ?? null;
  const rows = useMemo(() => (current ? rowsOf(groupsOf(current, query.view, names), query.view) : []), [current, query.view, names]);

  const show = useCallback(
    (from: number, to: number) => {
      visible.current = [from, to];
      if (!loaded || loaded.identity !== latest.current.identity) return;
      const call = generation.current;
      const since = editSeq.current;
      for (const page of pagesFor(rows, from, to)) {
        if (requested.current.has(page.key)) continue;
        requested.current.add(page.key);
        readPage(page).then(
          (tasks) => {
            if (call === generation.current) setLoaded((state) => state && { ...state, pages: new Map(state.pages).set(page.key, withEditsSince(since, tasks)) });
          },
          // A page that failed is asked for again when its rows next come into view.
          () => requested.current.delete(page.key),
        );
      }
    },
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [loaded, rows],
  );

  const taskAt = useCallback(
    (row: ListRow) => (row.kind === 'task' ? loaded?.pages.get(pageKey(row.group, row.offset))?.[row.offset % PAGE_SIZE] : undefined),
    [loaded],
  );

  const find = useCallback(
    (key: string) => {
      for (const tasks of loaded?.pages.values() ?? []) {
        const task = tasks.find((candidate) => candidate.task_id === key || candidate.human_id === key);
        if (task) return task;
      }
      return undefined;
    },
    [loaded],
  );

  const replace = useCallback((task: Task) => {
    edits.current.set(task.task_id, { task, seq: ++editSeq.current });
    setLoaded((state) => {
      if (!state) return state;
      const pages = new Map([...state.pages].map(([key, tasks]) => [key, tasks.map((row) => (row.task_id === task.task_id ? task : row))]));
      return { ...state, pages };
    });
  }, []);

  const reload = useCallback(() => void load(false), [load]);

  const preload = useCallback((next: TaskListQuery) => {
    const { myActorId: me, identity: shown } = latest.current;
    if (identityOf(next, me) !== shown) early.current = startFirstReads(next, me, true);
  }, []);

  return { identity, counts: current, rows, taskAt, show, preload, find, replace, reload, isLoading, failed };
}

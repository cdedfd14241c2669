import { renderHook, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { ACCESS_TOKEN_KEY, ACTOR_ID_KEY, WORKSPACE_ID_KEY } from '../../core/api/token-store';
import { installFakeFetch } from '../../test/fake-fetch';
import { localDateOf } from './plate-dates';
import { usePlateStore } from './use-plate-store';

const today = localDateOf(new Date());
const reply = (titles: string[], date = today) => ({
  body: {
    data: {
      date,
      today: titles.map((title, position) => ({ plate_item_id: `p-${title}`, title, status: 'active', position, entity_type: 'note', entity_id: null, plate_date: date })),
      capacity: { plate_capacity: 25 },
      carry_forward: { pending_dates: [] },
      future: [],
      history: [],
    },
  },
});

function signIn(actorId: string) {
  localStorage.setItem(ACCESS_TOKEN_KEY, `token-${actorId}`);
  localStorage.setItem(ACTOR_ID_KEY, actorId);
  localStorage.setItem(WORKSPACE_ID_KEY, 'ws1');
}

/** A plate read the test answers when it likes: the view meanwhile shows what it had. */
function heldPlate(server: ReturnType<typeof installFakeFetch>, answer: ReturnType<typeof reply>) {
  let release = () => undefined as void;
  const answered = new Promise<void>((resolve) => (release = resolve));
  server.on('GET', '/v1/plate', async () => {
    await answered;
    return answer;
  });
  return release;
}

const titles = (store: { current: ReturnType<typeof usePlateStore> }) => store.current.items.map((item) => item.title);

describe('a plate view that opens after another', () => {
  beforeEach(() => localStorage.clear());

  it('shows the last plate read at once, then the fresh one', async () => {
    const server = installFakeFetch();
    signIn('a1');
    server.on('GET', '/v1/plate', reply(['Write', 'Review']));
    const first = renderHook(() => usePlateStore());
    await waitFor(() => expect(titles(first.result)).toEqual(['Write', 'Review']));
    first.unmount();

    const release = heldPlate(server, reply(['Review', 'Write', 'Ship']));
    const second = renderHook(() => usePlateStore());
    expect(second.result.current.loaded).toBe(true);
    expect(titles(second.result)).toEqual(['Write', 'Review']);
    release();
    await waitFor(() => expect(titles(second.result)).toEqual(['Review', 'Write', 'Ship']));
  });

  it.each([
    ['another person signed in', () => signIn('a2')],
    ['nobody signed in', () => localStorage.clear()],
  ])('shows nothing it read for someone else (%s)', async (_case, change) => {
    const server = installFakeFetch();
    signIn('a1');
    server.on('GET', '/v1/plate', reply(['Private plan']));
    const first = renderHook(() => usePlateStore());
    await waitFor(() => expect(titles(first.result)).toEqual(['Private plan']));
    first.unmount();

    change();
    const release = heldPlate(server, reply(['Theirs']));
    const second = renderHook(() => usePlateStore());
    expect(second.result.current.loaded).toBe(false);
    expect(titles(second.result)).toEqual([]);
    release();
  });

  it("does not show yesterday's plate on a new day", async () => {
    const server = installFakeFetch();
    signIn('a1');
    server.on('GET', '/v1/plate', reply(['Old'], '2000-01-01'));
    const first = renderHook(() => usePlateStore());
    await waitFor(() => expect(titles(first.result)).toEqual(['Old']));
    first.unmount();

    const release = heldPlate(server, reply(['New']));
    const second = renderHook(() => usePlateStore());
    expect(second.result.current.loaded).toBe(false);
    expect(titles(second.result)).toEqual([]);
    release();
    await waitFor(() => expect(titles(second.result)).toEqual(['New']));
  });
});

import { describe, expect, it } from 'vitest';
import { extractTasks, parseMinutes } from './task-extractor.js';

describe('parseMinutes', () => {
  it.each([
    ['Write docs (30m)', 30],
    ['review for 1.5 hours', 90],
    ['deploy ~2h', 120],
    ['sync 1h 15m', 75],
    ['call 45 min', 45],
    ['no duration here', null],
  ])('%s → %s', (text, minutes) => expect(parseMinutes(text)).toBe(minutes));
});

describe('extractTasks', () => {
  it('turns bullets into tasks with estimates and the span of the source they came from', () => {
    const source = 'Notes from sync:\n- fix the login bug (45m)\n- write release notes ~1h\n';
    const result = extractTasks({ source_text: source, mode: 'plate', messages: [] });
    expect(result.status).toBe('done');
    if (result.status !== 'done') return;
    expect(result.tasks.map((task) => [task.title, task.estimated_minutes])).toEqual([
      ['Fix the login bug', 45],
      ['Write release notes', 60],
    ]);
    const first = result.tasks[0]!;
    expect(source.slice(first.source_offset_start!, first.source_offset_end!)).toBe('fix the login bug (45m)');
  });

  it('splits plain prose into sentences', () => {
    const result = extractTasks({ source_text: 'Email the client. Then update the budget sheet!', mode: 'plate', messages: [] });
    expect(result.status === 'done' && result.tasks.map((task) => task.title)).toEqual(['Email the client', 'Update the budget sheet']);
  });

  it('asks what to do when the text holds nothing, and extracts from the answer', () => {
    const first = extractTasks({ source_text: '...', mode: 'plate', messages: [] });
    expect(first.status).toBe('questions');
    const second = extractTasks({
      source_text: '...',
      mode: 'plate',
      messages: [
        { role: 'assistant', content: first.assistant_message },
        { role: 'user', content: 'book flights, pack 30m' },
      ],
    });
    expect(second.status === 'done' && second.tasks.map((task) => [task.title, task.estimated_minutes, task.source_offset_start])).toEqual([
      ['Book flights', null, null],
      ['Pack', 30, null],
    ]);
  });

  it('asks once for estimates in project mode and applies the answer to the tasks without one', () => {
    const request = { source_text: '- design schema\n- build API (3h)', mode: 'project' as const, messages: [] };
    const first = extractTasks(request);
    expect(first).toMatchObject({ status: 'questions', assistant_message: expect.stringContaining('1 of 2 tasks have no time estimate') });
    const second = extractTasks({
      ...request,
      messages: [
        { role: 'assistant', content: first.assistant_message },
        { role: 'user', content: 'about 2h' },
      ],
    });
    expect(second.status === 'done' && second.tasks.map((task) => task.estimated_minutes)).toEqual([120, 180]);
  });
});

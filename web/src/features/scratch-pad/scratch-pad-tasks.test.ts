import { describe, expect, it } from 'vitest';
import { ApiError } from '../../core/api/api-client';
import { addAllToPlate, tasksAsMarkdown, type ExtractedTask } from './scratch-pad-tasks';

const task = (title: string, estimated_minutes: number | null = null, description = ''): ExtractedTask => ({
  title, estimated_minutes, description, source_offset_start: null, source_offset_end: null,
});

describe('addAllToPlate', () => {
  it('stops at the first capacity refusal and reports how many were added', async () => {
    let calls = 0;
    const post = async () => {
      calls += 1;
      if (calls === 3) throw new ApiError(409, 'PLATE_CAPACITY_EXCEEDED', 'full');
    };
    expect(await addAllToPlate([task('a'), task('b'), task('c'), task('d')], post)).toEqual({ added: 2, stoppedAtCapacity: true });
    expect(calls).toBe(3);
  });

  it('skips other failures and goes on', async () => {
    let calls = 0;
    const post = async () => {
      calls += 1;
      if (calls === 1) throw new ApiError(400, 'BAD_REQUEST', 'nope');
    };
    expect(await addAllToPlate([task('a'), task('b')], post)).toEqual({ added: 1, stoppedAtCapacity: false });
  });
});

it('copies tasks as Markdown lines with estimates and indented descriptions', () => {
  expect(tasksAsMarkdown([task('Write docs', 30, 'For the API'), task('Ship')])).toBe('- Write docs (~30m)\n  For the API\n- Ship');
});

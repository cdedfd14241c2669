import { describe, expect, it } from 'vitest';
import { confidenceColour, durationText, entityGroups, entityHeading, type GraphNode, intentMap, layoutNodes, nodeLabel, relationshipColour, threadColour, valueText } from './intelligence-logic';

describe('valueText', () => {
  it.each([
    [{ estimated_minutes: 45 }, '45 min'],
    [['alpha', 'beta'], 'alpha, beta'],
    [3, '3'],
    [null, ''],
    [undefined, ''],
    [{ project_id: 'p1', project_name: 'Atlas' }, 'Atlas'],
    [{ goal_id: 'g1', goal_title: 'Launch' }, 'Launch'],
    [{ thread_label: 'Auth work' }, 'Auth work'],
    [{ code: 7, label: 'first text' }, 'first text'],
    [{ code: 7 }, '{"code":7}'],
  ])('%j reads «%s»', (value, text) => {
    expect(valueText(value)).toBe(text);
  });
});

describe('colours', () => {
  it('colours confidence, relationships and threads by the fixed tables', () => {
    expect([0.85, 0.84, 0.5, 0.49].map(confidenceColour)).toEqual(['#6C8664', '#C9A34A', '#C9A34A', '#C96E4B']);
    expect(relationshipColour('semantic', 'diagram')).toBe('#6C8664');
    expect(relationshipColour('other', 'diagram')).toBe('#999');
    expect(relationshipColour('other', 'list')).toBe('#666');
    expect([null, 0, 7, 9].map(threadColour)).toEqual(['#F3F1EC', '#D9E3EC', '#D9E3EC', '#E8C9BE']);
  });
});

const node = (id: string, thread: number | null, minute: number, intent = `Intent ${id}`): GraphNode => ({
  session_id: id, intent_text: intent, thread_id: thread, started_at: new Date(Date.UTC(2026, 2, 2, 9, minute)).toISOString(),
});

describe('layoutNodes', () => {
  it('places nine sessions of a thread in columns of 4, 4, 1 and starts the next thread at 660', () => {
    const nodes = [...Array.from({ length: 9 }, (_, i) => node(`a${i}`, 1, 10 - i)), node('b0', 2, 0)];
    const positions = layoutNodes(nodes);
    // Sorted by start: a8 is the earliest.
    expect(positions.get('a8')).toEqual({ x: 0, y: 0 });
    expect(positions.get('a5')).toEqual({ x: 0, y: 210 });
    expect(positions.get('a4')).toEqual({ x: 200, y: 0 });
    expect(positions.get('a0')).toEqual({ x: 400, y: 0 });
    expect(positions.get('b0')).toEqual({ x: 660, y: 0 });
  });
});

describe('labels and groups', () => {
  it('names private sessions by id and cuts long intents', () => {
    expect(nodeLabel(node('abcdefghijk', null, 0, '[encrypted]'))).toBe('Session abcdefgh');
    expect(nodeLabel(node('x', null, 0, 'A'.repeat(29)))).toBe(`${'A'.repeat(26)}…`);
    expect(nodeLabel(node('x', null, 0, 'A'.repeat(28)))).toBe('A'.repeat(28));
    expect([...intentMap([node('p', null, 0, '[encrypted]'), node('q', null, 0, 'Visible'), node('r', null, 0, '')]).keys()]).toEqual(['q']);
  });

  it('filters entities ignoring case and drops emptied groups', () => {
    const entities = [
      { entity_id: '1', entity_type: 'acronym', name: 'API', occurrence_count: 3 },
      { entity_id: '2', entity_type: 'technology', name: 'react', occurrence_count: 1 },
      { entity_id: '3', entity_type: 'acronym', name: 'PR', occurrence_count: 1 },
    ];
    expect(entityGroups(entities, '').map((group) => group.key)).toEqual(['acronym', 'technology']);
    expect(entityGroups(entities, 'REA').map((group) => `${group.key}:${group.items.length}`)).toEqual(['technology:1']);
    expect(entityGroups(entities, 'zzz')).toEqual([]);
    expect(entityHeading('project_name')).toBe('project names');
  });

  it('writes durations', () => {
    expect([null, 45, 60, 135].map(durationText)).toEqual(['--', '45m', '1h', '2h 15m']);
  });
});

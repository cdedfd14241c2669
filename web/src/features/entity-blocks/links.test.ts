import { describe, expect, it } from 'vitest';
import { addFailure, type EntityLink, offeredTargets, peerHref, statusDot, targetLabel, type LinkTarget } from './links';

const link = (type: EntityLink['relationship_type'], peerId: string): EntityLink => ({
  link_id: `l-${peerId}`, relationship_type: type, direction: 'outgoing', peer: { entity_type: 'task', entity_id: peerId, label: peerId },
});

describe('links', () => {
  const targets: LinkTarget[] = [
    { entity_type: 'task', entity_id: 't1', label: 'Write copy', human_id: 'WEB-4' },
    { entity_type: 'task', entity_id: 't2', label: 'Fix login' },
    { entity_type: 'session', entity_id: 's1', label: 'Pairing' },
  ];

  it('offers everything but the entity itself and what is already linked with the chosen type', () => {
    const links = [link('references', 't2')];
    const self = { type: 'session', id: 's1' };
    expect(offeredTargets(targets, self, links, 'references').map((target) => target.entity_id)).toEqual(['t1']);
    // The same target is offered again under another relationship type.
    expect(offeredTargets(targets, self, links, 'derived_from').map((target) => target.entity_id)).toEqual(['t1', 't2']);
  });

  it('labels options with the human id for tasks that have one', () => {
    expect(targetLabel(targets[0]!)).toBe('WEB-4 · Write copy  ·  task');
    expect(targetLabel(targets[2]!)).toBe('Pairing  ·  session');
  });

  it.each([
    [null, '#9CA3AF'], ['in_progress', '#C9A34A'], ['active', '#C9A34A'], ['done', '#6C8664'], ['closed', '#6C8664'], ['cancelled', '#7B7B7B'], ['blocked', '#4A8BA8'],
  ])('colours the status %s as %s', (status, colour) => {
    expect(statusDot(status)).toBe(colour);
  });

  it('opens goals and projects through their lists and the rest by their own pages', () => {
    expect(peerHref('goal', 'g 1')).toBe('/goals?selected=g%201');
    expect(peerHref('project', 'p1')).toBe('/projects?selected=p1');
    expect(peerHref('document', 'd1')).toBe('/documents/d1');
  });

  it('explains the known refusals', () => {
    expect(addFailure('ENTITY_LINK_SELF', 'x')).toBe('Cannot link an entity to itself');
    expect(addFailure('ENTITY_LINK_ENDPOINT_MISSING', 'x')).toBe('Target entity not found');
    expect(addFailure('OTHER', '')).toBe('Failed to add link');
  });
});

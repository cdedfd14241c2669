import { describe, expect, it } from 'vitest';
import { layoutFlow, type FlowLink } from './flow-layout';

const link = (source: string, target: string | null, intentional: number, reactive: number): FlowLink => ({
  source_id: source,
  source_label: source.toUpperCase(),
  target_id: target,
  target_label: target?.toUpperCase() ?? null,
  minutes: intentional + reactive,
  intentional_minutes: intentional,
  reactive_minutes: reactive,
});
const SIZE = { width: 400, height: 200 };

describe('layoutFlow', () => {
  const links = [link('ada', 'atlas', 60, 30), link('ada', null, 10, 0), link('bob', 'atlas', 20, 0), link('bob', 'beacon', 120, 0)];

  it('places people left and targets right, thick as their minutes, with time without a target kept', () => {
    const plan = layoutFlow(links, 'entity', 'No project', SIZE);
    expect(plan.total).toBe(240);
    const people = plan.nodes.filter((node) => node.side === 'person');
    const targets = plan.nodes.filter((node) => node.side === 'target');
    expect(people.map((node) => node.label)).toEqual(['ADA', 'BOB']);
    // Biggest target first: Beacon 120, Atlas 110, then the sessions without a project.
    expect(targets.map((node) => [node.label, node.minutes])).toEqual([['BEACON', 120], ['ATLAS', 110], ['No project', 10]]);
    expect(Math.max(...people.map((node) => node.x1))).toBeLessThan(Math.min(...targets.map((node) => node.x0)));
    const beacon = plan.bands.find((band) => band.to === 'BEACON')!;
    const toNone = plan.bands.find((band) => band.to === 'No project')!;
    expect(beacon.width / toNone.width).toBeCloseTo(12, 5);
  });

  it('colours each band by its target in the entity lens, and splits bands by work mode in the other', () => {
    const byTarget = layoutFlow(links, 'entity', 'No project', SIZE);
    expect(byTarget.bands.find((band) => band.from === 'ADA' && band.to === 'ATLAS')!.tone).toBe(1);
    expect(byTarget.bands.find((band) => band.from === 'BOB' && band.to === 'ATLAS')!.tone).toBe(1);

    const byMode = layoutFlow(links, 'workmode', 'No project', SIZE);
    const adaAtlas = byMode.bands.filter((band) => band.from === 'ADA' && band.to === 'ATLAS');
    expect(adaAtlas.map((band) => [band.tone, band.minutes])).toEqual([['intentional', 60], ['reactive', 30]]);
    // Zero-minute halves draw nothing.
    expect(byMode.bands.filter((band) => band.to === 'BEACON').map((band) => band.tone)).toEqual(['intentional']);
  });

  it('draws nothing for links without minutes', () => {
    expect(layoutFlow([link('ada', 'atlas', 0, 0)], 'entity', 'No project', SIZE)).toEqual({ nodes: [], bands: [], total: 0 });
  });
});

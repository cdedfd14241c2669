import { describe, expect, it } from 'vitest';
import { presetRange, readFilters, reportQuery, switchTab } from './report-filters';
import { formatHours } from '../../core/dates/duration-format';
import { formatMinutes, orderDepartments, rowLabel, treeOrder, type SummaryGroup } from './report-format';
import { csvCell, csvFileName, summaryCsv } from './summary-csv';

const TODAY = '2026-05-14'; // a Thursday
const params = (query: string) => new URLSearchParams(query);
const group = (fields: Partial<SummaryGroup>): SummaryGroup => ({ key: 'k', label: 'L', total_minutes: 90, intentional_minutes: 60, reactive_minutes: 30, session_count: 2, ...fields });

describe('report presets (weeks from Monday, both ends inclusive)', () => {
  it.each([
    ['today', '2026-05-14', '2026-05-14'],
    ['this_week', '2026-05-11', '2026-05-14'],
    ['last_week', '2026-05-04', '2026-05-10'],
    ['last_7d', '2026-05-08', '2026-05-14'],
    ['this_month', '2026-05-01', '2026-05-14'],
    ['last_month', '2026-04-01', '2026-04-30'],
    ['this_quarter', '2026-04-01', '2026-05-14'],
    ['last_quarter', '2026-01-01', '2026-03-31'],
    ['last_30d', '2026-04-15', '2026-05-14'],
    ['last_90d', '2026-02-14', '2026-05-14'],
    ['this_year', '2026-01-01', '2026-05-14'],
    ['last_12m', '2025-05-15', '2026-05-14'],
    ['next_7d', '2026-05-14', '2026-05-20'],
    ['next_14d', '2026-05-14', '2026-05-27'],
    ['next_30d', '2026-05-14', '2026-06-12'],
  ] as const)('%s is %s to %s', (preset, from, to) => {
    expect(presetRange(preset, TODAY)).toEqual({ from, to });
  });

  it('crosses year ends: last month and last quarter in January', () => {
    expect(presetRange('last_month', '2026-01-10')).toEqual({ from: '2025-12-01', to: '2025-12-31' });
    expect(presetRange('last_quarter', '2026-01-10')).toEqual({ from: '2025-10-01', to: '2025-12-31' });
    expect(presetRange('last_week', '2026-01-04')).toEqual({ from: '2025-12-22', to: '2025-12-28' });
  });
});

describe('report address', () => {
  it('opens on the summary of the last 30 days by goal for the user alone', () => {
    const filters = readFilters(params(''), TODAY);
    expect(filters).toMatchObject({ tab: 'summary', preset: 'last_30d', from: '2026-04-15', to: '2026-05-14', groupBy: 'goal', scope: 'me' });
    expect(reportQuery(filters)).toBe('from=2026-04-15&to=2026-05-14&group_by=goal');
  });

  it('reads unknown values as defaults and recomputes preset ranges from today', () => {
    const filters = readFilters(params('tab=x&preset=y&group_by=z&scope=galaxy&from=2020-01-01&to=2020-01-02'), TODAY);
    expect(filters).toMatchObject({ tab: 'summary', preset: 'last_30d', from: '2026-04-15', groupBy: 'goal', scope: 'me' });
    expect(readFilters(params('preset=custom&from=2026-01-01'), TODAY)).toMatchObject({ from: '2026-01-01', to: '2026-05-14' });
  });

  it('builds the query in its fixed order, the team only for team scope', () => {
    const filters = readFilters(params('scope=team&team_id=t1&rollup=flat&tag=x&project_id=p&goal_selection=unset'), TODAY);
    expect(reportQuery(filters, { groupBy: null })).toBe('from=2026-04-15&to=2026-05-14&scope=team&team_id=t1&rollup=flat&project_id=p&tag=x&goal_selection=unset');
    expect(reportQuery(readFilters(params('team_id=t1'), TODAY))).not.toContain('team_id');
  });

  it.each([
    ['preset=last_30d', 'capacity', 'preset=next_14d&tab=capacity&scope=team'],
    ['preset=next_7d', 'capacity', 'preset=next_7d&tab=capacity&scope=team'],
    ['actor_id=a&scope=workspace&team_id=t', 'estimation', 'tab=estimation'],
    ['team_id=t', 'capacity', 'team_id=t&tab=capacity&scope=team&preset=next_14d'],
  ] as const)('switching from %s to %s gives %s', (from, tab, expected) => {
    const next = switchTab(readFilters(params(from), TODAY), tab, { isAdmin: false, teamReports: true });
    expect(Object.fromEntries(next!)).toEqual(Object.fromEntries(params(expected)));
  });

  it('opens contribution for the whole workspace for admins and refuses a locked team tab', () => {
    expect(switchTab(readFilters(params(''), TODAY), 'flow', { isAdmin: true, teamReports: false })!.get('scope')).toBe('workspace');
    expect(switchTab(readFilters(params(''), TODAY), 'team', { isAdmin: true, teamReports: false })).toBeNull();
  });
});

describe('report figures', () => {
  it.each([[25 / 60, '<1m'], [90, '1h 30m'], [120, '2h'], [Number.POSITIVE_INFINITY, '0m'], [119.6, '2h']])('%s minutes read %s', (m, text) => {
    expect(formatMinutes(m)).toBe(text);
  });

  it.each([[0, '0h'], [90, '1.5h'], [599, '10h'], [600, '10h'], [6000, '100h']])('capacity %s minutes read %s', (m, text) => {
    expect(formatHours(m)).toBe(text);
  });

  it('labels empty groups by their grouping', () => {
    expect(rowLabel({ key: null, label: null }, 'goal')).toBe('No goal (reactive)');
    expect(rowLabel({ key: null, label: '  ' }, 'tag')).toBe('Untagged');
    expect(rowLabel({ key: '2026-05-01', label: null }, 'day')).toBe('2026-05-01');
    expect(rowLabel({ key: null, label: null }, 'team')).toBe('—');
  });

  it('orders departments parents first, siblings by total, orphans last', () => {
    const ordered = orderDepartments([
      group({ key: 'b', total_minutes: 10, parent_key: null }),
      group({ key: 'a1', total_minutes: 5, parent_key: 'a' }),
      group({ key: 'x', total_minutes: 99, parent_key: 'gone' }),
      group({ key: 'a', total_minutes: 50, parent_key: null }),
      group({ key: 'a2', total_minutes: 30, parent_key: 'a' }),
    ]);
    expect(ordered.map((g) => g.key)).toEqual(['a', 'a2', 'a1', 'b', 'x']);
  });

  it.each([
    [
      'three levels with a team-less row among the roots',
      [['platform', 65, 'eng'], [null, 30, null], ['company', 335, null], ['sales', 90, 'company'], ['eng', 185, 'company'], ['infra', 70, 'eng']],
      ['company', 'eng', 'infra', 'platform', 'sales', null],
    ],
    [
      'a chosen subtree whose top names a parent outside the answer, followed by its own rows',
      [['platform', 65, 'eng'], ['eng', 185, 'company'], ['solo', 10, null], ['api', 80, 'eng']],
      ['solo', 'eng', 'api', 'platform'],
    ],
    ['parents that loop, each row once', [['a', 5, 'b'], ['b', 9, 'a'], ['c', 1, null]], ['c', 'b', 'a']],
  ] as [string, [string | null, number, string | null][], (string | null)[]][])('orders departments as a tree: %s', (_, rows, expected) => {
    const ordered = orderDepartments(rows.map(([key, total_minutes, parent_key]) => group({ key, total_minutes, parent_key })));
    expect(ordered.map((g) => g.key)).toEqual(expected);
  });

  it('draws capacity teams as a tree with depths, a team under an unlisted parent as a root', () => {
    const team = (team_id: string, parent_team_id: string | null, available_minutes: number) => ({ team_id, parent_team_id, available_minutes });
    const rows = [team('sales', null, 100), team('web', 'eng', 300), team('eng', null, 900), team('api', 'eng', 600), team('ops', 'hidden', 50)];
    const ordered = treeOrder(rows, { key: (t) => t.team_id, parent: (t) => t.parent_team_id, weight: (t) => t.available_minutes });
    expect(ordered.map(({ row, depth }) => [row.team_id, depth])).toEqual([['eng', 0], ['api', 1], ['web', 1], ['sales', 0], ['ops', 0]]);
  });
});

describe('summary CSV', () => {
  it.each([
    ['=SUM(A1)', "'=SUM(A1)"],
    ['+1', "'+1"],
    ['-x', "'-x"],
    ['@me', "'@me"],
    ['a,b', '"a,b"'],
    ['say "hi"', '"say ""hi"""'],
    ['=a,b', `"'=a,b"`],
    ['two\nlines', '"two\nlines"'],
    [null, ''],
    [12, '12'],
  ])('encodes %j as %s', (value, encoded) => {
    expect(csvCell(value)).toBe(encoded);
  });

  it('writes the exact bytes: BOM, CR LF, header table, blank line, data table', () => {
    const filters = readFilters(params('preset=custom&from=2026-05-01&to=2026-05-07&group_by=tag&tag=x,y'), TODAY);
    const text = summaryCsv(filters, [group({ key: 'a', label: '=cmd' }), group({ key: null, label: null, total_minutes: 45, intentional_minutes: 0, reactive_minutes: 45, session_count: 1 })], true);
    expect(text).toBe(
      '\uFEFFReport,Range,Scope,Grouped by,Rows,Filters\r\n' +
        'Time & Goals,2026-05-01 to 2026-05-07,Me,Tag,Flat,"tag=x,y"\r\n' +
        '\r\n' +
        'Tag,Total hours,Total minutes,Intentional minutes,Reactive minutes,Sessions,Goal chosen minutes,Goal inferred minutes,Billable minutes,Cost (mixed currencies),Billable value (mixed currencies),Currency\r\n' +
        "'=cmd,1.50,90,60,30,2,0,0,0,,,\r\n" +
        'Untagged,0.75,45,0,45,1,0,0,0,,,\r\n',
    );
    expect(Array.from(new TextEncoder().encode(text).slice(0, 3))).toEqual([0xef, 0xbb, 0xbf]);
    expect(csvFileName(filters)).toBe('zobrin-time-by-tag-me-2026-05-01-to-2026-05-07.csv');
  });

  it('names one currency, or "mixed currencies" for two, and leaves money empty where a row has none', () => {
    const filters = readFilters(params(''), TODAY);
    const one = summaryCsv(filters, [group({ currency: 'EUR', cost_minor: 12345, billable_minor: 5000 })], true);
    expect(one).toContain('Cost (EUR),Billable value (EUR),Currency');
    expect(one).toContain(',123.45,50.00,EUR\r\n');
    const mixed = summaryCsv(filters, [group({ currency: 'EUR', cost_minor: 100 }), group({ key: 'z', currency: 'USD', cost_minor: 200 })], true);
    expect(mixed).toContain('Cost (mixed currencies),Billable value (mixed currencies)');
  });

  it('adds level and own minutes for a non-additive department tree, and guards names from other users', () => {
    const filters = readFilters(params('group_by=team&scope=team&team_id=t'), TODAY);
    const text = summaryCsv(filters, [group({ key: 't', label: '@ops', depth: 1, own_total_minutes: 30 })], false);
    const lines = text.split('\r\n');
    expect(lines[1]).toBe('Time & Goals,2026-04-15 to 2026-05-14,Team (subtree),Department,"Hierarchical — parent rows INCLUDE their sub-teams; sum ""Own minutes"", not ""Total""",none');
    expect(lines[3]!.startsWith('Department,Level,Own minutes (excl. sub-teams),Total hours')).toBe(true);
    expect(lines[4]!.startsWith("'@ops,1,30,1.50,90")).toBe(true);
  });
});

import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { OrgChart } from './org-chart';
import type { OrgTeam } from './org-tree';

const team = (team_id: string, parent_team_id: string | null, counts: [number, number], can_report_on = true): OrgTeam => ({
  team_id, name: team_id.toUpperCase(), parent_team_id, member_count: counts[0], subtree_member_count: counts[1], can_report_on,
});
const TEAMS = [team('eng', null, [1, 6]), team('web', 'eng', [2, 4]), team('tools', 'web', [2, 2]), team('sec', 'eng', [1, 1], false), team('sales', null, [3, 3])];

describe('the org chart', () => {
  it('shows the first root large with its sub-teams; a card scopes to its team, a locked one cannot', async () => {
    const choose = vi.fn();
    render(<OrgChart teams={TEAMS} chosenId={null} onChoose={choose} />);
    const chart = screen.getByRole('region', { name: 'Org chart' });
    expect(within(chart).getByRole('button', { name: /^ENG/ })).toHaveTextContent('ENG6 people (1 direct)');
    const below = within(chart).getByRole('list', { name: 'Teams in ENG' });
    expect(within(below).getByRole('button', { name: /^SEC/ })).toBeDisabled();
    expect(within(below).getByRole('button', { name: /^SEC/ })).toHaveAttribute('title', "You can't report on SEC");
    expect(within(below).queryByRole('button', { name: /^TOOLS/ })).toBeNull();

    await userEvent.click(within(below).getByRole('button', { name: 'Expand WEB' }));
    expect(within(below).getByRole('button', { name: /^TOOLS/ })).toHaveTextContent('TOOLS2 people');
    expect(within(below).getByRole('button', { name: 'Collapse WEB' })).toHaveAttribute('aria-expanded', 'true');
    await userEvent.click(within(below).getByRole('button', { name: /^TOOLS/ }));
    expect(choose).toHaveBeenLastCalledWith('tools');
  });

  it('puts the chosen team first with the trail above it, and "Everything I lead" clears the choice', async () => {
    const choose = vi.fn();
    render(<OrgChart teams={TEAMS} chosenId="tools" onChoose={choose} />);
    const trail = screen.getByRole('navigation', { name: 'Team trail' });
    expect(within(trail).getAllByRole('button').map((button) => button.textContent)).toEqual(['Everything I lead', 'ENG', 'WEB']);
    expect(screen.getByRole('button', { name: /^TOOLS/, pressed: true })).toBeInTheDocument();
    await userEvent.click(within(trail).getByRole('button', { name: 'Everything I lead' }));
    expect(choose).toHaveBeenLastCalledWith(null);
  });

  it('says so when there are no teams', () => {
    render(<OrgChart teams={[]} chosenId={null} onChoose={() => undefined} />);
    expect(screen.getByText('No teams yet. Departments and squads show up here once they exist.')).toBeInTheDocument();
  });
});

// The org chart of the reports' team scope: the chosen team (else the first root) large, its sub-teams below,
// theirs on request; choosing a card scopes every chart to that team and everything below it.
import { useState } from 'react';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { classNames } from '../../core/ui/class-names';
import { ChevronDown, ChevronRight } from '../../core/ui/icons';
import { findNode, orgTree, trailTo, type OrgNode, type OrgTeam } from './org-tree';

const people = (n: number) => (n === 1 ? '1 person' : `${n} people`);

function TeamCard({ node, chosen, large, onChoose }: { node: OrgNode; chosen: boolean; large?: boolean; onChoose(teamId: string): void }) {
  const { team } = node;
  return (
    <button
      type="button"
      className={classNames('org-card', large && 'org-card--large', chosen && 'org-card--chosen', !team.can_report_on && 'org-card--locked')}
      aria-pressed={chosen}
      disabled={!team.can_report_on}
      title={team.can_report_on ? `Scope every chart to ${team.name} and everything below it` : `You can't report on ${team.name}`}
      onClick={() => onChoose(team.team_id)}
    >
      <span className="org-card__name">{team.name}</span>
      <span className="org-card__count">
        {people(team.subtree_member_count)}
        {team.member_count !== team.subtree_member_count && ` (${team.member_count} direct)`}
      </span>
      {!team.can_report_on && <span className="org-card__note">You can't report on {team.name}</span>}
    </button>
  );
}

function Branch({ node, chosenId, onChoose }: { node: OrgNode; chosenId: string | null; onChoose(teamId: string): void }) {
  const [open, setOpen] = useState(false);
  return (
    <li className="org-branch">
      <div className="org-branch__row">
        <TeamCard node={node} chosen={node.team.team_id === chosenId} onChoose={onChoose} />
        {node.children.length > 0 && (
          <Button
            size="sm"
            tone="ghost"
            icon={open ? ChevronDown : ChevronRight}
            aria-expanded={open}
            aria-label={`${open ? 'Collapse' : 'Expand'} ${node.team.name}`}
            onClick={() => setOpen(!open)}
          >
            <Badge>{node.children.length}</Badge>
          </Button>
        )}
      </div>
      {open && (
        <ul className="org-branch__children" aria-label={`Teams in ${node.team.name}`}>
          {node.children.map((child) => <Branch key={child.team.team_id} node={child} chosenId={chosenId} onChoose={onChoose} />)}
        </ul>
      )}
    </li>
  );
}

export function OrgChart({ teams, chosenId, onChoose }: { teams: readonly OrgTeam[]; chosenId: string | null; onChoose(teamId: string | null): void }) {
  const roots = orgTree(teams);
  if (roots.length === 0) return <p className="org-chart__empty">No teams yet. Departments and squads show up here once they exist.</p>;
  const focus = (chosenId ? findNode(roots, chosenId) : null) ?? roots[0]!;
  const trail = chosenId ? trailTo(teams, chosenId) : [];
  return (
    <section className="org-chart" aria-label="Org chart">
      <nav className="org-chart__trail" aria-label="Team trail">
        <Button size="sm" tone="ghost" aria-pressed={chosenId === null} onClick={() => onChoose(null)}>Everything I lead</Button>
        {trail.map((team) => (
          <span key={team.team_id} className="org-chart__step">
            <span aria-hidden="true">›</span>
            <Button size="sm" tone="ghost" disabled={!team.can_report_on} onClick={() => onChoose(team.team_id)}>{team.name}</Button>
          </span>
        ))}
      </nav>
      <TeamCard node={focus} large chosen={focus.team.team_id === chosenId} onChoose={onChoose} />
      {focus.children.length > 0 && (
        <ul className="org-branch__children org-chart__below" aria-label={`Teams in ${focus.team.name}`}>
          {focus.children.map((child) => <Branch key={child.team.team_id} node={child} chosenId={chosenId} onChoose={onChoose} />)}
        </ul>
      )}
    </section>
  );
}

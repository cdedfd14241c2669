-- A team's page lists the goals assigned to it.
CREATE INDEX goal_teams_by_team ON goal_teams(team_id);

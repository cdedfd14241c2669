// A team's name, handle, colour, description and place in the tree: shown to everyone, edited by owners and admins.
import { useEffect, useState } from 'react';
import { ApiError } from '../../core/api/api-client';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextArea, TextInput } from '../../core/ui/field';
import { Select } from '../../core/ui/select';
import { fetchAllTeams, saveTeamDetails, type TeamDetail, type TeamSummary } from './team-api';

/** The colours a team can be given; none is a choice too. */
export const TEAM_COLOURS = ['#3b82f6', '#10b981', '#f59e0b', '#ef4444', '#8b5cf6', '#ec4899', '#14b8a6', '#64748b'] as const;
const NO_PARENT = 'none';
const DESCRIPTION_MAX = 2000;

/** The teams a team may be placed under: any but itself and those below it. */
export function parentChoices(teams: readonly TeamSummary[], teamId: string): TeamSummary[] {
  const below = new Set([teamId]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const team of teams) {
      if (team.parent_team_id && below.has(team.parent_team_id) && !below.has(team.team_id)) {
        below.add(team.team_id);
        grew = true;
      }
    }
  }
  return teams.filter((team) => !below.has(team.team_id));
}

function DetailsDialog({ team, onClose, onSaved }: { team: TeamDetail; onClose(): void; onSaved(): void }) {
  const [name, setName] = useState(team.name);
  const [handle, setHandle] = useState(team.handle ?? '');
  const [color, setColor] = useState<string | null>(team.color);
  const [description, setDescription] = useState(team.description ?? '');
  const [parent, setParent] = useState(team.parent_team_id ?? NO_PARENT);
  const [parents, setParents] = useState<TeamSummary[] | null>(null);
  const [saving, setSaving] = useState(false);
  const [handleError, setHandleError] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    fetchAllTeams().then((teams) => setParents(parentChoices(teams, team.team_id)), () => setParents([]));
  }, [team.team_id]);

  const save = async () => {
    setSaving(true);
    setHandleError(null);
    setError(null);
    try {
      await saveTeamDetails(team.team_id, {
        name: name.trim(), handle: handle.trim() || null, color, description: description.trim() || null, parent_team_id: parent === NO_PARENT ? null : parent,
      });
      onSaved();
    } catch (failure) {
      const message = failure instanceof ApiError ? failure.message : 'Could not save the team';
      if (failure instanceof ApiError && (failure.code === 'TEAM_HANDLE_TAKEN' || /handle/i.test(message))) setHandleError(message);
      else setError(message);
      setSaving(false);
    }
  };

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && onClose()}
      title="Edit team"
      dismissible={!saving}
      footer={
        <>
          <Button tone="ghost" onClick={onClose} disabled={saving}>Cancel</Button>
          <Button tone="primary" loading={saving} disabled={saving || name.trim() === ''} onClick={() => void save()}>Save</Button>
        </>
      }
    >
      <form className="team-details__form" onSubmit={(event) => { event.preventDefault(); void save(); }}>
        <Field label="Name">
          <TextInput value={name} maxLength={100} onChange={(event) => setName(event.target.value)} />
        </Field>
        <Field label="Handle" hint="Used in @-mentions: 1–40 lowercase letters or digits, with hyphens between them." error={handleError}>
          <TextInput value={handle} maxLength={40} onChange={(event) => setHandle(event.target.value.toLowerCase())} placeholder="platform" />
        </Field>
        <div className="ui-field">
          <span id="team-colour-label" className="ui-field__label">Colour</span>
          <div className="team-details__swatches" role="group" aria-labelledby="team-colour-label">
            <button type="button" className="team-details__swatch team-details__swatch--none" aria-pressed={color === null} aria-label="No colour" onClick={() => setColor(null)} />
            {TEAM_COLOURS.map((choice) => (
              <button key={choice} type="button" className="team-details__swatch" style={{ background: choice }} aria-pressed={color === choice} aria-label={`Colour ${choice}`} onClick={() => setColor(choice)} />
            ))}
          </div>
        </div>
        <Field label="Description">
          <TextArea value={description} maxLength={DESCRIPTION_MAX} showCount rows={3} onChange={(event) => setDescription(event.target.value)} />
        </Field>
        <Field label="Parent team">
          <Select
            value={parent}
            onValueChange={setParent}
            options={[{ value: NO_PARENT, label: 'No parent (top level)' }, ...(parents ?? []).map((choice) => ({ value: choice.team_id, label: choice.name }))]}
          />
        </Field>
        {error && <p role="alert" className="team-details__error">{error}</p>}
      </form>
    </Dialog>
  );
}

export function TeamDetailsCard({ team, canEdit, onSaved }: { team: TeamDetail; canEdit: boolean; onSaved(): void }) {
  const [editing, setEditing] = useState(false);
  return (
    <Card title="About this team" actions={canEdit ? <Button size="sm" tone="secondary" onClick={() => setEditing(true)}>Edit team</Button> : undefined}>
      <dl className="team-details">
        <div>
          <dt>Handle</dt>
          <dd>{team.handle ? `@${team.handle}` : 'No handle yet'}</dd>
        </div>
        <div>
          <dt>Colour</dt>
          <dd>{team.color ? <span className="team-details__dot" style={{ background: team.color }} aria-label={team.color} role="img" /> : 'None'}</dd>
        </div>
        <div className="team-details__wide">
          <dt>Description</dt>
          <dd>{team.description ?? 'No description yet.'}</dd>
        </div>
      </dl>
      {editing && (
        <DetailsDialog
          team={team}
          onClose={() => setEditing(false)}
          onSaved={() => {
            setEditing(false);
            onSaved();
          }}
        />
      )}
    </Card>
  );
}

import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { NeededSkills } from './needed-skills';

const NEEDS = '/v1/skills/for/task/tsk_1';
const need = (skill_id: string, name: string, relation: string | null = null, note: string | null = null) => ({ skill_id, name, category: null, relation, note });

let server: FakeServer;

beforeEach(() => {
  server = installFakeFetch();
  server.on('GET', '/v1/skills/similar', { body: { data: [] } });
});

const chipNames = () => within(screen.getByRole('list')).getAllByRole('listitem').map((row) => row.querySelector('.ui-chip__text')?.textContent);

describe('the needs block', () => {
  it('starts empty with the prompt naming the entity, adds by name on Enter, and never shows a skill twice', async () => {
    const user = userEvent.setup();
    server.on('GET', NEEDS, { body: { data: [] } });
    server.once('POST', NEEDS, { status: 201, body: { data: need('skl_k', 'Kafka') } });
    server.once('POST', NEEDS, { status: 201, body: { data: need('skl_k', 'Kafka') } });
    render(<NeededSkills entityType="task" entityId="tsk_1" />);

    expect(await screen.findByText('Nothing listed yet.')).toBeInTheDocument();
    const field = screen.getByRole('combobox', { name: 'Add a needed skill' });
    expect(field).toHaveAttribute('placeholder', 'What does this task need? — e.g. Terraform, payments-service');

    await user.type(field, 'Kafka{Enter}');
    await waitFor(() => expect(chipNames()).toEqual(['Kafka']));
    expect(server.requestsTo('POST', NEEDS)[0]!.json).toEqual({ name: 'Kafka' });
    expect(field).toHaveValue('');
    expect(field).toHaveAttribute('placeholder', 'Add another…');

    await user.type(field, 'kafka{Enter}');
    await waitFor(() => expect(server.requestsTo('POST', NEEDS)).toHaveLength(2));
    expect(chipNames()).toEqual(['Kafka']);
  });

  it('drops a removed chip at once and puts it back in its place when the server refuses', async () => {
    const user = userEvent.setup();
    server.on('GET', NEEDS, { body: { data: [need('skl_a', 'Go'), need('skl_b', 'SQL'), need('skl_c', 'Rust')] } });
    let release: () => void = () => {};
    server.on('DELETE', `${NEEDS}/skl_b`, () => new Promise((resolve) => (release = () => resolve({ status: 500, body: { error: { code: 'BOOM', message: 'Try again' } } }))));
    render(<NeededSkills entityType="task" entityId="tsk_1" />);

    await user.click(await screen.findByRole('button', { name: 'Remove SQL' }));
    expect(chipNames()).toEqual(['Go', 'Rust']);
    release();
    await waitFor(() => expect(chipNames()).toEqual(['Go', 'SQL', 'Rust']));
  });

  it("shows a changed relation at once, takes the server's reply, and reloads the list when the change fails", async () => {
    const user = userEvent.setup();
    server.once('GET', NEEDS, { body: { data: [need('skl_a', 'Go')] } });
    server.once('PATCH', `${NEEDS}/skl_a`, { body: { data: need('skl_a', 'Go', 'required', 'from the reply') } });
    render(<NeededSkills entityType="task" entityId="tsk_1" />);

    await user.click(await screen.findByRole('combobox', { name: 'Relation: Go' }));
    await user.click(await screen.findByRole('option', { name: 'Required' }));
    expect(server.requestsTo('PATCH', `${NEEDS}/skl_a`)[0]!.json).toEqual({ relation: 'required' });
    expect(await screen.findByDisplayValue('from the reply')).toBeInTheDocument();

    server.on('PATCH', `${NEEDS}/skl_a`, { status: 500, body: { error: { code: 'BOOM', message: 'Try again' } } });
    server.on('GET', NEEDS, { body: { data: [need('skl_a', 'Go', 'helpful', 'as stored')] } });
    const note = screen.getByRole('textbox', { name: 'Note: Go' });
    await user.clear(note);
    await user.type(note, 'never saved{Enter}');
    expect(await screen.findByDisplayValue('as stored')).toBeInTheDocument();
    expect(server.requestsTo('GET', NEEDS)).toHaveLength(2);
  });
});

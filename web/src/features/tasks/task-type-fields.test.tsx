import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { renderAppAt, serveSignedIn } from '../../test/render-app';
import type { TypeField } from '../work-items/project-types';
import { makeTask } from '../work-items/make-task';
import { fieldsFor, firstMissing } from '../work-items/work-type-fields';
import { TaskTypeFields } from './task-type-fields';

const field = (field_key: string, extra: Partial<TypeField>): TypeField => ({
  field_key, position: 0, is_pinned: false, is_required: false, display_name: field_key, field_type: 'text', options: [], ...extra,
});
// A Bug enables environment (plain), priority (pinned) and severity (pinned and required), in that order.
const BUG_FIELDS = [
  field('environment', { position: 0, display_name: 'Environment' }),
  field('priority', { position: 1, is_pinned: true, display_name: 'Priority', field_type: 'select', options: ['High', 'Low'] }),
  field('severity', { position: 2, is_pinned: true, is_required: true, display_name: 'Severity', field_type: 'select', options: ['Major', 'Minor'] }),
];

describe('work-type fields on task forms', () => {
  it('shows the pinned and required fields on creation and every field on the task page, pinned first', () => {
    expect(fieldsFor(BUG_FIELDS, 'create').map((f) => f.field_key)).toEqual(['priority', 'severity']);
    expect(fieldsFor(BUG_FIELDS, 'edit').map((f) => f.field_key)).toEqual(['priority', 'severity', 'environment']);
    expect(firstMissing(BUG_FIELDS, { severity: '  ' })?.field_key).toBe('severity');
    expect(firstMissing(BUG_FIELDS, { severity: 'Major' })).toBeNull();
  });
});

describe('creating a task of a type with a required field', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./tasks-page');
  }, 120_000);

  it('refuses an empty required field without sending, then sends the chosen values', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/tasks', { body: { data: [] } });
    server.on('GET', '/v1/tasks/counts', { body: { data: { total: 0, workspace_total: 0, groups: [] } } });
    server.on('GET', '/v1/goals', { body: { data: [] } });
    server.on('GET', '/v1/projects', { body: { data: [] } });
    server.on('GET', '/v1/team/members', { body: { data: [] } });
    server.on('GET', '/v1/teams', { body: { data: [{ team_id: 'tem_1', name: 'Platform', prefix: null, parent_team_id: null, created_at: '2026-03-01T00:00:00.000Z', depth: 0, member_ids: [] }] } });
    server.on('GET', '/v1/teams/tem_1/work-types', {
      body: { data: [{ work_type_id: 'wt_bug', name: 'Bug', icon: '🐛', color: '#EF4444', is_default: true }, { work_type_id: 'wt_chore', name: 'Chore', icon: '🧹', color: '#6B7280', is_default: false }] },
    });
    server.on('GET', '/v1/teams/tem_1/work-types/wt_bug/fields', { body: { data: BUG_FIELDS } });
    server.on('POST', '/v1/tasks', { status: 201, body: { data: { task_id: 'tsk_9', title: 'Login loops' } } });

    renderAppAt('/w/acme/tasks');
    await userEvent.click(await screen.findByRole('button', { name: 'Create your first task' }, { timeout: 30_000 }));
    const form = screen.getByRole('group', { name: 'New task' });
    const fields = await within(form).findByRole('group', { name: 'Work type fields' });
    expect(within(fields).queryByText('Environment')).not.toBeInTheDocument();
    await userEvent.type(within(form).getByRole('textbox', { name: 'Task title' }), 'Login loops{Enter}');
    expect(await within(fields).findByRole('alert')).toHaveTextContent('Severity is required');
    expect(server.requestsTo('POST', '/v1/tasks')).toHaveLength(0);

    await userEvent.click(within(fields).getByRole('combobox', { name: 'Severity' }));
    await userEvent.click(await screen.findByRole('option', { name: 'Major' }));
    expect(within(fields).queryByRole('alert')).not.toBeInTheDocument();
    await userEvent.click(within(form).getByRole('button', { name: 'Create' }));
    await waitFor(() => expect(server.requestsTo('POST', '/v1/tasks')).toHaveLength(1));
    expect(server.requestsTo('POST', '/v1/tasks')[0]!.json).toEqual({ title: 'Login loops', team_id: 'tem_1', work_type_id: 'wt_bug', field_values: { severity: 'Major' } });
  });
});

describe('the task page fields', () => {
  it('saves a field once settled, and offers a required choice no blank option', async () => {
    const server = installFakeFetch();
    server.on('GET', '/v1/teams/tem_1/work-types/wt_bug/fields', { body: { data: BUG_FIELDS } });
    const saved: Record<string, string>[] = [];
    render(<TaskTypeFields task={makeTask({ team_id: 'tem_1', work_type_id: 'wt_bug', field_values: { severity: 'Major' } })} onSave={async (values) => void saved.push(values)} />);

    const environment = await screen.findByRole('textbox', { name: 'Environment' });
    await userEvent.type(environment, 'Safari 17');
    await userEvent.tab();
    expect(saved).toEqual([{ environment: 'Safari 17' }]);

    await userEvent.click(screen.getByRole('combobox', { name: 'Severity' }));
    expect(screen.getAllByRole('option').map((option) => option.textContent)).toEqual(['Major', 'Minor']);
    await userEvent.click(screen.getByRole('option', { name: 'Minor' }));
    expect(saved.at(-1)).toEqual({ severity: 'Minor' });
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });
});

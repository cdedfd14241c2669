import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { makeUser, renderAppAt, serveSignedIn } from '../../test/render-app';

const skill = (skill_id: string, name: string, extra: Record<string, unknown> = {}) => ({
  skill_id, name, category: null, archived: false, people_count: 0, needed_count: 0, created_at: '2026-03-01T09:00:00.000Z', ...extra,
});

let server: FakeServer;

describe('the Skills settings page', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./skills-settings-page');
  }, 120_000);
  beforeEach(() => {
    localStorage.clear();
    server = installFakeFetch();
  });

  it('lets an owner fold a likely duplicate into the skill they keep', async () => {
    const user = userEvent.setup();
    serveSignedIn(server);
    // The server's answers before and after the merge.
    let merged = false;
    server.on('GET', '/v1/skills', () => ({
      body: {
        data: merged
          ? [skill('skl_a', 'Kubernetes', { people_count: 3, needed_count: 1 })]
          : [skill('skl_a', 'Kubernetes', { people_count: 2 }), skill('skl_b', 'Kubernets', { people_count: 1, needed_count: 1 })],
      },
    }));
    server.on('GET', '/v1/skills/merge-candidates', () => ({
      body: { data: merged ? [] : [{ skills: [{ skill_id: 'skl_a', name: 'Kubernetes' }, { skill_id: 'skl_b', name: 'Kubernets' }], reason: 'one_letter_apart' }] },
    }));
    server.on('POST', '/v1/skills/skl_b/merge', () => {
      merged = true;
      return { body: { data: { skill_id: 'skl_a', name: 'Kubernetes' } } };
    });
    renderAppAt('/w/acme/settings/skills');

    const duplicates = await screen.findByRole('region', { name: 'Possible duplicates' });
    expect(await within(duplicates).findByText('· one letter apart')).toBeInTheDocument();
    await user.click(within(duplicates).getByRole('button', { name: 'Keep “Kubernetes”' }));
    const confirm = await screen.findByRole('dialog', { name: 'Merge “Kubernets” into “Kubernetes”?' });
    await user.click(within(confirm).getByRole('button', { name: 'Merge' }));

    expect(await within(duplicates).findByText('No names look alike.')).toBeInTheDocument();
    expect(server.requestsTo('POST', '/v1/skills/skl_b/merge')[0]!.json).toEqual({ into_skill_id: 'skl_a' });
    const vocabulary = screen.getByRole('region', { name: 'Vocabulary' });
    expect(within(vocabulary).getAllByRole('listitem').map((row) => row.textContent)).toEqual([expect.stringContaining('Kubernetes 3 people · 1 need')]);
  });

  it('shows a member the vocabulary without ways to change it', async () => {
    serveSignedIn(server, { user: makeUser({ role: 'member' }) });
    server.on('GET', '/v1/skills', { body: { data: [skill('skl_a', 'Terraform', { category: 'Tools', people_count: 1 })] } });
    renderAppAt('/w/acme/settings/skills');

    const vocabulary = await screen.findByRole('region', { name: 'Vocabulary' });
    expect(await within(vocabulary).findByText('Terraform')).toBeInTheDocument();
    expect(screen.getByText('Only workspace owners and admins can change the vocabulary.')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /Edit|Merge|Archive/ })).not.toBeInTheDocument();
    expect(screen.queryByRole('region', { name: 'Add a skill' })).not.toBeInTheDocument();
    expect(server.requestsTo('GET', '/v1/skills/merge-candidates')).toHaveLength(0);
  });
});

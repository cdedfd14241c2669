import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { renderAppAt, serveSignedIn } from '../../test/render-app';

const file = (attachment_id: string, fields: Record<string, unknown>) => ({
  attachment_id,
  file_name: `${attachment_id}.txt`,
  content_type: 'text/plain',
  file_size_bytes: 2048,
  created_at: '2026-03-01T10:00:00.000Z',
  description: null,
  download_url: `/v1/attachments/${attachment_id}/download?token=t`,
  entity_type: 'task',
  entity_id: 'tsk_1',
  can_delete: true,
  ...fields,
});

/** A workspace with two files, one on a plate item; usage a few bytes of a large allowance. */
function serveFiles() {
  const server = installFakeFetch();
  serveSignedIn(server);
  let usage = { used_bytes: 3072, limit_bytes: 10 * 1024 ** 3, used_pct: 0, file_count: 2 };
  server.on('GET', '/v1/storage/usage', () => ({ body: { data: usage } }));
  server.on('GET', '/v1/attachments', {
    body: { data: [file('notes', { entity_type: 'plate_item', entity_id: 'pli_1', file_size_bytes: 1024 }), file('report', { created_at: '2026-02-01T10:00:00.000Z' })] },
  });
  server.on('DELETE', '/v1/attachments/report', () => {
    usage = { ...usage, used_bytes: 1024, file_count: 1 };
    return { status: 204 };
  });
  return server;
}

describe('Files & storage', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./files-storage-page');
  }, 120_000);

  it('shows a small usage as a 2 percent bar, links a plate item’s file to the home page, and deletes a file', async () => {
    const server = serveFiles();
    renderAppAt('/w/acme/settings/files');
    const bar = await screen.findByRole('progressbar', { name: 'Storage used' }, { timeout: 30_000 });
    expect((bar.firstElementChild as HTMLElement).style.width).toBe('2%');
    expect(screen.getByText('2 files · 0%')).toBeInTheDocument();

    const plateRow = screen.getByRole('row', { name: /notes\.txt/ });
    expect(within(plateRow).getByRole('link', { name: 'Plate item' })).toHaveAttribute('href', '/w/acme');

    await userEvent.click(within(screen.getByRole('row', { name: /report\.txt/ })).getByRole('button', { name: 'Delete report.txt' }));
    await userEvent.click(within(screen.getByRole('dialog', { name: 'Delete file?' })).getByRole('button', { name: 'Delete' }));
    expect(await screen.findByText('1 file · 0%')).toBeInTheDocument();
    expect(screen.queryByRole('row', { name: /report\.txt/ })).not.toBeInTheDocument();
    expect(server.requestsTo('DELETE', '/v1/attachments/report')).toHaveLength(1);
  });

  it('sorts by size largest first, then smallest first', async () => {
    serveFiles();
    renderAppAt('/w/acme/settings/files');
    const sizeHeader = await screen.findByRole('button', { name: 'Size' }, { timeout: 30_000 });
    const names = () => screen.getAllByRole('button', { name: /^(notes|report)\.txt$/ }).map((button) => button.textContent);
    expect(names()).toEqual(['notes.txt', 'report.txt']);
    await userEvent.click(sizeHeader);
    expect(names()).toEqual(['report.txt', 'notes.txt']);
    await userEvent.click(sizeHeader);
    expect(names()).toEqual(['notes.txt', 'report.txt']);
  });
});

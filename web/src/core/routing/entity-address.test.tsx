import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { describe, expect, it } from 'vitest';
import { entityPath, parseEntityAddress } from './entity-address';
import { EntityAddressLink } from './entity-address-link';

describe('entity addresses', () => {
  it.each([
    ['zobrin://task/T-1', '/tasks/T-1'],
    ['zobrin://goal/g 1', '/goals/g%201'],
    ['zobrin://project/p1', '/projects/p1'],
    ['zobrin://session/s/1', '/sessions/s%2F1'],
    ['zobrin://document/d1', '/documents/d1'],
    ['zobrin://user/u1', '/members/u1'],
    ['zobrin://team/t1', '/teams/t1'],
    ['zobrin://client/c1', '/clients/c1'],
    ['zobrin://insight/i1', '/insights/i1'],
    ['zobrin://report/time by project?range=30d&x=1', '/reports?tab=time%20by%20project&range=30d&x=1'],
    ['zobrin://report/weekly', '/reports?tab=weekly'],
    ['zobrin://plate/today', '/'],
    ['zobrin://thread/th1', '/threads/th1'],
    ['zobrin://settings/profile', '/settings/profile'],
    ['zobrin://conversation/c9', '/ask/c9'],
    ['zobrin://widget/w1', null],
  ])('%s maps to %s', (href, path) => {
    expect(entityPath(parseEntityAddress(href)!)).toBe(path);
  });

  it.each(['https://example.com/a', 'zobrin://task', 'zobrin://task/', 'zobrin:///1', 'mailto:a@b.c'])(
    '%s is an ordinary link',
    (href) => {
      expect(parseEntityAddress(href)).toBeNull();
    },
  );
});

function Where() {
  const location = useLocation();
  return <output>{location.pathname + location.search}</output>;
}

function renderInWorkspace(href: string) {
  render(
    <MemoryRouter initialEntries={['/w/acme/search']}>
      <Routes>
        <Route
          path="*"
          element={
            <>
              <EntityAddressLink href={href}>the thing</EntityAddressLink>
              <Where />
            </>
          }
        />
      </Routes>
    </MemoryRouter>,
  );
}

describe('EntityAddressLink', () => {
  it('draws a chip titled with its type that opens the entity inside the workspace', async () => {
    renderInWorkspace('zobrin://goal/g1');
    const chip = screen.getByRole('link', { name: 'the thing' });
    expect(chip).toHaveAttribute('title', 'Open goal');
    expect(chip).toHaveAttribute('href', '/goals/g1');
    await userEvent.click(chip);
    expect(screen.getByRole('status')).toHaveTextContent('/w/acme/goals/g1');
  });

  it('leaves modified clicks to the webview and ignores unknown types', async () => {
    const user = userEvent.setup();
    renderInWorkspace('zobrin://widget/w1');
    await user.click(screen.getByRole('link', { name: 'the thing' }));
    expect(screen.getByRole('status')).toHaveTextContent('/w/acme/search');
  });

  it('opens other addresses as ordinary links in a new window', () => {
    renderInWorkspace('https://example.com/x');
    const link = screen.getByRole('link', { name: 'the thing' });
    expect(link).toHaveAttribute('target', '_blank');
    expect(link).not.toHaveAttribute('title');
  });
});

import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { matchTimeZones, TimeZonePicker } from './time-zone-picker';

const ZONES = ['UTC', 'America/New_York', 'America/Los_Angeles', 'Europe/Berlin', 'Europe/Madrid'];

describe('matchTimeZones', () => {
  it.each([
    ['new york', ['America/New_York']],
    ['europe', ['Europe/Berlin', 'Europe/Madrid']],
    ['AMERICA/los', ['America/Los_Angeles']],
    ['', ZONES],
    ['atlantis', []],
  ])('"%s" matches %j', (text, expected) => {
    expect(matchTimeZones(ZONES, text)).toEqual(expected);
  });
});

function Picker() {
  const [zone, setZone] = useState<string | null>('UTC');
  return (
    <>
      <TimeZonePicker label="Timezone" value={zone} onChange={setZone} />
      <output>{zone}</output>
    </>
  );
}

describe('TimeZonePicker', () => {
  it('picks a zone by typing part of its name and pressing Enter', async () => {
    const user = userEvent.setup();
    render(<Picker />);
    const box = screen.getByRole('combobox', { name: 'Timezone' });
    expect(box).toHaveValue('UTC');
    await user.clear(box);
    await user.type(box, 'berlin{Enter}');
    expect(screen.getByRole('status')).toHaveTextContent('Europe/Berlin');
    expect(box).toHaveValue('Europe/Berlin');
  });
});

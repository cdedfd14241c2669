import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { Button } from './button';
import { Checkbox, ListCheckbox } from './checkbox';
import { Combobox, type ComboboxOption } from './combobox';
import { Dialog } from './dialog';
import { Field, TextArea } from './field';
import { Menu, MenuItem } from './menu';
import { Popover } from './popover';
import { RadioGroup } from './radio-group';
import { Select } from './select';
import { Sheet } from './sheet';
import { Switch } from './switch';
import { Tabs } from './tabs';
import { ToggleGroup } from './toggle-group';
import { OnDemandTooltip, Tooltip } from './tooltip';

type User = ReturnType<typeof userEvent.setup>;

function DialogHarness({ asSheet = false }: { asSheet?: boolean }) {
  const [open, setOpen] = useState(false);
  const Overlay = asSheet ? Sheet : Dialog;
  return (
    <>
      <Button onClick={() => setOpen(true)}>Open</Button>
      <Button>Behind</Button>
      <Overlay open={open} onOpenChange={setOpen} title="Stop session" footer={<Button tone="primary">Save</Button>}>
        <Field label="Outcome">
          <TextArea />
        </Field>
      </Overlay>
    </>
  );
}

async function checkModalContract(user: User) {
  await user.click(screen.getByRole('button', { name: 'Open' }));
  const dialog = await screen.findByRole('dialog', { name: 'Stop session' });
  // Focus moves inside and Tab never leaves it.
  expect(dialog).toContainElement(document.activeElement as HTMLElement);
  for (let step = 0; step < 5; step += 1) {
    await user.tab();
    expect(dialog).toContainElement(document.activeElement as HTMLElement);
  }
  // Escape closes it from any control, and focus returns to the opener.
  await user.keyboard('{Escape}');
  await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
  await waitFor(() => expect(screen.getByRole('button', { name: 'Open' })).toHaveFocus());
}

function SelectHarness() {
  const [value, setValue] = useState('week');
  const options = [
    { value: 'day', label: 'Day' },
    { value: 'week', label: 'Week' },
    { value: 'month', label: 'Month' },
  ];
  return (
    <>
      <Select label="Range" value={value} onValueChange={setValue} options={options} />
      <output>{value}</output>
    </>
  );
}

function ComboboxHarness() {
  const [text, setText] = useState('');
  const [picked, setPicked] = useState('');
  const options: ComboboxOption[] = ['Apollo', 'Atlas', 'Borealis']
    .filter((name) => name.toLowerCase().includes(text.toLowerCase()))
    .map((name) => ({ value: name, label: name }));
  return (
    <>
      <Combobox label="Project" options={options} inputValue={text} onInputChange={setText} onPick={(option) => setPicked(option.value)} />
      <output>{picked}</output>
    </>
  );
}

function ChoicesHarness() {
  const [on, setOn] = useState(false);
  const [ticked, setTicked] = useState(false);
  const [size, setSize] = useState('s');
  const [view, setView] = useState('list');
  return (
    <>
      <Switch label="Show my plate" checked={on} onCheckedChange={setOn} />
      <Checkbox label="Anonymous" checked={ticked} onCheckedChange={setTicked} />
      <RadioGroup label="Size" value={size} onValueChange={setSize} options={[{ value: 's', label: 'Small' }, { value: 'l', label: 'Large' }]} />
      <ToggleGroup label="View" value={view} onValueChange={setView} options={[{ value: 'list', label: 'List' }, { value: 'board', label: 'Board' }]} />
    </>
  );
}

function ListCheckboxHarness() {
  const [ticked, setTicked] = useState(false);
  return <ListCheckbox label="Select Draft the post" checked={ticked} onCheckedChange={setTicked} />;
}

const CASES: Array<{ component: string; render: () => React.ReactNode; contract: (user: User) => Promise<void> }> = [
  { component: 'Dialog', render: () => <DialogHarness />, contract: checkModalContract },
  { component: 'Sheet', render: () => <DialogHarness asSheet />, contract: checkModalContract },
  {
    component: 'Menu',
    render: () => (
      <Menu label="More session actions" trigger={<Button>More</Button>}>
        <MenuItem>Pause session</MenuItem>
        <MenuItem disabled>On plate</MenuItem>
        <MenuItem>Edit title</MenuItem>
      </Menu>
    ),
    contract: async (user) => {
      screen.getByRole('button', { name: 'More' }).focus();
      await user.keyboard('{Enter}');
      const items = await screen.findAllByRole('menuitem');
      await waitFor(() => expect(items[0]).toHaveFocus());
      // Down skips the disabled item.
      await user.keyboard('{ArrowDown}');
      expect(screen.getByRole('menuitem', { name: 'Edit title' })).toHaveFocus();
      await user.keyboard('{Escape}');
      await waitFor(() => expect(screen.queryByRole('menu')).not.toBeInTheDocument());
      expect(screen.getByRole('button', { name: 'More' })).toHaveFocus();
    },
  },
  {
    component: 'Popover',
    render: () => (
      <Popover label="Estimate" trigger={<Button>estimate</Button>}>
        <Button>15m</Button>
      </Popover>
    ),
    contract: async (user) => {
      screen.getByRole('button', { name: 'estimate' }).focus();
      await user.keyboard('{Enter}');
      await screen.findByRole('dialog', { name: 'Estimate' });
      await waitFor(() => expect(screen.getByRole('button', { name: '15m' })).toHaveFocus());
      await user.keyboard('{Escape}');
      await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
      expect(screen.getByRole('button', { name: 'estimate' })).toHaveFocus();
    },
  },
  {
    component: 'Select',
    render: () => <SelectHarness />,
    contract: async (user) => {
      screen.getByRole('combobox', { name: 'Range' }).focus();
      await user.keyboard('{Enter}');
      await screen.findByRole('listbox');
      await user.keyboard('{ArrowDown}{Enter}');
      await waitFor(() => expect(screen.queryByRole('listbox')).not.toBeInTheDocument());
      expect(screen.getByRole('status')).toHaveTextContent('month');
      expect(screen.getByRole('combobox', { name: 'Range' })).toHaveFocus();
    },
  },
  {
    component: 'Combobox',
    render: () => <ComboboxHarness />,
    contract: async (user) => {
      await user.click(screen.getByRole('combobox', { name: 'Project' }));
      await user.keyboard('a');
      const box = screen.getByRole('combobox', { name: 'Project' });
      expect(box).toHaveAttribute('aria-expanded', 'true');
      await user.keyboard('{ArrowDown}');
      expect(screen.getByRole('option', { name: 'Atlas' })).toHaveAttribute('aria-selected', 'true');
      expect(box).toHaveAttribute('aria-activedescendant', screen.getByRole('option', { name: 'Atlas' }).id);
      await user.keyboard('{Enter}');
      expect(screen.getByRole('status')).toHaveTextContent('Atlas');
      expect(box).toHaveFocus();
      await user.keyboard('{ArrowDown}{Escape}');
      expect(box).toHaveAttribute('aria-expanded', 'false');
    },
  },
  {
    component: 'Tabs',
    render: () => (
      <Tabs
        label="Panel"
        items={[
          { value: 'timer', label: 'Timer', content: <Button>Start sprint</Button> },
          { value: 'about', label: 'About', content: <p>Version</p> },
        ]}
      />
    ),
    contract: async (user) => {
      await user.tab();
      expect(screen.getByRole('tab', { name: 'Timer' })).toHaveFocus();
      await user.keyboard('{ArrowRight}');
      expect(screen.getByRole('tab', { name: 'About' })).toHaveFocus();
      expect(screen.getByRole('tab', { name: 'About' })).toHaveAttribute('aria-selected', 'true');
      expect(screen.getByRole('tabpanel')).toHaveTextContent('Version');
    },
  },
  {
    component: 'Tooltip',
    render: () => (
      <Tooltip content="Stop session">
        <Button>Stop</Button>
      </Tooltip>
    ),
    contract: async (user) => {
      await user.tab();
      expect(await screen.findByRole('tooltip')).toHaveTextContent('Stop session');
      await user.keyboard('{Escape}');
      await waitFor(() => expect(screen.queryByRole('tooltip')).not.toBeInTheDocument());
    },
  },
  {
    component: 'OnDemandTooltip',
    render: () => (
      <>
        <Button>Before</Button>
        <OnDemandTooltip content="Start working on this again">
          <Button>Continue</Button>
        </OnDemandTooltip>
      </>
    ),
    contract: async (user) => {
      await user.tab();
      await user.tab();
      // The control drawn again inside the tooltip keeps the focus the first Tab gave it.
      expect(await screen.findByRole('tooltip')).toHaveTextContent('Start working on this again');
      expect(screen.getByRole('button', { name: 'Continue' })).toHaveFocus();
      await user.keyboard('{Escape}');
      await waitFor(() => expect(screen.queryByRole('tooltip')).not.toBeInTheDocument());
      await user.tab({ shift: true });
      await user.tab();
      expect(await screen.findByRole('tooltip')).toHaveTextContent('Start working on this again');
    },
  },
  {
    component: 'ListCheckbox',
    render: () => <ListCheckboxHarness />,
    contract: async (user) => {
      await user.tab();
      const box = screen.getByRole('checkbox', { name: 'Select Draft the post' });
      expect(box).toHaveFocus();
      await user.keyboard('{Enter}');
      expect(box).not.toBeChecked();
      await user.keyboard(' ');
      expect(box).toBeChecked();
      await user.click(box);
      expect(box).not.toBeChecked();
    },
  },
  {
    component: 'Switch, Checkbox, RadioGroup, ToggleGroup',
    render: () => <ChoicesHarness />,
    contract: async (user) => {
      await user.tab();
      expect(screen.getByRole('switch', { name: 'Show my plate' })).toHaveFocus();
      await user.keyboard(' ');
      expect(screen.getByRole('switch', { name: 'Show my plate' })).toBeChecked();
      await user.tab();
      await user.keyboard(' ');
      expect(screen.getByRole('checkbox', { name: 'Anonymous' })).toBeChecked();
      await user.tab();
      expect(screen.getByRole('radio', { name: 'Small' })).toHaveFocus();
      // Radix moves focus a tick after keydown and checks the radio while the arrow is still held.
      await user.keyboard('{ArrowDown>}');
      await waitFor(() => expect(screen.getByRole('radio', { name: 'Large' })).toHaveFocus());
      await user.keyboard('{/ArrowDown}');
      expect(screen.getByRole('radio', { name: 'Large' })).toBeChecked();
      await user.tab();
      expect(screen.getByRole('radio', { name: 'List' })).toHaveFocus();
      await user.keyboard('{ArrowRight}');
      await waitFor(() => expect(screen.getByRole('radio', { name: 'Board' })).toHaveFocus());
      await user.keyboard('{Enter}');
      expect(screen.getByRole('radio', { name: 'Board' })).toBeChecked();
    },
  },
];

describe('keyboard and focus contract', { timeout: 20_000 }, () => {
  it.each(CASES)('$component', async ({ render: harness, contract }) => {
    const user = userEvent.setup();
    render(<>{harness()}</>);
    await contract(user);
  });
});

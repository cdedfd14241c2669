import { useState, type ReactNode } from 'react';
import { toast } from 'sonner';
import { palette, type PaletteEntry } from '../../styles/palette';
import { Badge, Chip, type Tone } from '../../ui/badge';
import { Button, IconButton, type ButtonTone } from '../../ui/button';
import { Card } from '../../ui/card';
import { Checkbox } from '../../ui/checkbox';
import { Combobox } from '../../ui/combobox';
import { Dialog } from '../../ui/dialog';
import { EmptyState } from '../../ui/empty-state';
import { Field, TextArea, TextInput } from '../../ui/field';
import { Bell, Inbox, MoreHorizontal, Pause, Play, Plus, Settings, Square, Tag, Target, Trash2 } from '../../ui/icons';
import { Kbd } from '../../ui/kbd';
import { Menu, MenuCheckboxItem, MenuItem, MenuLabel, MenuSeparator } from '../../ui/menu';
import { Popover } from '../../ui/popover';
import { RadioGroup } from '../../ui/radio-group';
import { SecretDialog } from '../../ui/secret-dialog';
import { Select } from '../../ui/select';
import { Sheet } from '../../ui/sheet';
import { LoadingRegion, Skeleton } from '../../ui/skeleton';
import { Spinner } from '../../ui/spinner';
import { Switch } from '../../ui/switch';
import { Tabs } from '../../ui/tabs';
import { TimeZonePicker } from '../../ui/time-zone-picker';
import { ToggleGroup } from '../../ui/toggle-group';
import { Tooltip } from '../../ui/tooltip';
import './style-preview.css';

const BUTTON_TONES: ButtonTone[] = ['primary', 'secondary', 'ghost', 'danger'];
const TONES: Tone[] = ['neutral', 'info', 'success', 'warning', 'danger', 'accent'];
const PROJECTS = ['Apollo launch', 'Atlas migration', 'Borealis research', 'Customer onboarding'];
const TYPE_SCALE = ['2xl', 'xl', 'lg', 'md', 'base', 'sm', 'xs'];

function Section({ id, title, children }: { id: string; title: string; children: ReactNode }) {
  return (
    <section className="style-preview__section" aria-labelledby={`${id}-heading`}>
      <h2 id={`${id}-heading`}>{title}</h2>
      {children}
    </section>
  );
}

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="style-preview__row">
      <span className="style-preview__row-label">{label}</span>
      <div className="style-preview__row-items">{children}</div>
    </div>
  );
}

function FieldsPreview() {
  const [intent, setIntent] = useState('Review onboarding copy');
  const [feedback, setFeedback] = useState('');
  const [range, setRange] = useState('week');
  const [query, setQuery] = useState('');
  const [project, setProject] = useState('');
  const [zone, setZone] = useState<string | null>('Europe/Madrid');
  const matches = PROJECTS.filter((name) => name.toLowerCase().includes(query.toLowerCase())).map((name) => ({ value: name, label: name }));
  return (
    <div className="style-preview__grid">
      <Field label="Intent" hint="What are you working on?">
        <TextInput value={intent} onChange={(event) => setIntent(event.target.value)} />
      </Field>
      <Field label="Estimate (minutes)" error="Only positive whole minutes">
        <TextInput defaultValue="-5" inputMode="numeric" />
      </Field>
      <Field label="Disabled">
        <TextInput value="Read only for now" disabled readOnly />
      </Field>
      <Field label="Feedback" hint="At most 5000 characters">
        <TextArea value={feedback} maxLength={5000} showCount placeholder="What's on your mind?" onChange={(event) => setFeedback(event.target.value)} />
      </Field>
      <Field label="Range">
        <Select value={range} onValueChange={setRange} options={[{ value: 'day', label: 'Day' }, { value: 'week', label: 'Week' }, { value: 'month', label: 'Month' }]} />
      </Field>
      <Field label="Project" hint={project ? `Picked: ${project}` : 'Type to filter'}>
        <Combobox options={matches} inputValue={query} onInputChange={setQuery} onPick={(option) => { setProject(option.value); setQuery(option.label); }} emptyText="No projects found" />
      </Field>
      <Field label="Timezone">
        <TimeZonePicker value={zone} onChange={setZone} />
      </Field>
    </div>
  );
}

function ChoicesPreview() {
  const [on, setOn] = useState(true);
  const [ticked, setTicked] = useState(false);
  const [mode, setMode] = useState('ring');
  const [view, setView] = useState('list');
  return (
    <div className="style-preview__grid">
      <div className="style-preview__stack">
        <Switch label="Show my current session" checked={on} onCheckedChange={setOn} />
        <Switch label="Disabled switch" checked={false} onCheckedChange={() => undefined} disabled />
        <Checkbox label="Send anonymously" hint="Your name and e-mail stay out" checked={ticked} onCheckedChange={setTicked} />
        <Checkbox label="Some selected" checked="indeterminate" onCheckedChange={() => undefined} />
      </div>
      <RadioGroup label="Reminder mode" value={mode} onValueChange={setMode} options={[{ value: 'ring', label: 'Ring', hint: 'Sound and toast' }, { value: 'quiet', label: 'Quiet' }, { value: 'off', label: 'Off', disabled: true }]} />
      <div className="style-preview__stack">
        <ToggleGroup label="View" value={view} onValueChange={setView} options={[{ value: 'list', label: 'List' }, { value: 'board', label: 'Board' }, { value: 'gantt', label: 'Gantt' }]} />
        <ToggleGroup label="Range" size="sm" value="week" onValueChange={() => undefined} options={[{ value: 'day', label: 'Day' }, { value: 'week', label: 'Week' }]} />
      </div>
    </div>
  );
}

function OverlaysPreview() {
  const [dialogOpen, setDialogOpen] = useState(false);
  const [sheetOpen, setSheetOpen] = useState(false);
  const [onPlate, setOnPlate] = useState(true);
  const [secret, setSecret] = useState<string | null>(null);
  return (
    <Row label="Open">
      <Button onClick={() => setSecret('zbr_live_3f9c2a7e51d04b6f8e1a')}>Shown-once secret</Button>
      <SecretDialog
        secret={secret}
        title="Token created — copy it now"
        warning="You'll see the full token only this once. Store it somewhere safe; we only keep the hash."
        acknowledgeLabel="I've saved it"
        onAcknowledge={() => setSecret(null)}
      />
      <Button onClick={() => setDialogOpen(true)}>Dialog</Button>
      <Dialog
        open={dialogOpen}
        onOpenChange={setDialogOpen}
        title="Send quick feedback"
        description="A bug, an idea, anything — it goes straight to the Zobrin team."
        footer={
          <>
            <Button onClick={() => setDialogOpen(false)}>Cancel</Button>
            <Button tone="primary" onClick={() => setDialogOpen(false)}>Send</Button>
          </>
        }
      >
        <Field label="Message" hideLabel>
          <TextArea placeholder="What's on your mind?" />
        </Field>
      </Dialog>
      <Button onClick={() => setSheetOpen(true)}>Side sheet</Button>
      <Sheet open={sheetOpen} onOpenChange={setSheetOpen} title="Session details">
        <p>Sheets hold detail that keeps the page in view.</p>
      </Sheet>
      <Menu label="More session actions" trigger={<IconButton label="More session actions" icon={MoreHorizontal} />}>
        <MenuLabel>Session</MenuLabel>
        <MenuItem icon={Pause}>Pause session</MenuItem>
        <MenuItem disabled>On plate</MenuItem>
        <MenuCheckboxItem checked={onPlate} onCheckedChange={setOnPlate}>Show on plate</MenuCheckboxItem>
        <MenuSeparator />
        <MenuItem tone="danger" icon={Trash2}>Delete</MenuItem>
      </Menu>
      <Popover label="Estimate" width="sm" trigger={<Button size="sm">estimate</Button>}>
        <div className="style-preview__row-items">
          {['15m', '30m', '1h', '2h', '4h'].map((preset) => (
            <Chip key={preset} onClick={() => undefined}>{preset}</Chip>
          ))}
        </div>
      </Popover>
      <Tooltip content="Stop session">
        <IconButton label="Stop" icon={Square} />
      </Tooltip>
    </Row>
  );
}

// Loaded on demand: every kit component in its states, with sample data and no server calls.
export function StylePreviewPage() {
  return (
    <main className="style-preview">
      <h1 className="wordmark">Zobrin style preview</h1>

      <Section id="palette" title="Palette">
        <ul className="style-preview__swatches">
          {(Object.keys(palette) as PaletteEntry[]).map((entry) => (
            <li key={entry}>
              <span className="style-preview__swatch" style={{ background: palette[entry] }} />
              <code>{entry}</code> <span>{palette[entry]}</span>
            </li>
          ))}
        </ul>
      </Section>

      <Section id="type" title="Type">
        {TYPE_SCALE.map((step) => (
          <p key={step} className="style-preview__type" style={{ fontSize: `var(--text-${step})` }}>
            <code>--text-{step}</code> Where the work goes
          </p>
        ))}
        <p className="style-preview__display">Fraunces — the display face</p>
        <p className="style-preview__mono">Geist Mono — 01:24:07</p>
      </Section>

      <Section id="buttons" title="Buttons">
        {BUTTON_TONES.map((tone) => (
          <Row key={tone} label={tone}>
            <Button tone={tone} size="sm">Small</Button>
            <Button tone={tone}>Medium</Button>
            <Button tone={tone} size="lg" icon={Play}>Start session</Button>
            <Button tone={tone} loading>Saving</Button>
            <Button tone={tone} disabled>Disabled</Button>
          </Row>
        ))}
        <Row label="icon">
          <IconButton label="Notifications" icon={Bell} badge="3" />
          <IconButton label="Settings" icon={Settings} />
          <IconButton label="Add" icon={Plus} tone="primary" />
          <IconButton label="Delete" icon={Trash2} tone="danger" size="sm" />
          <IconButton label="Saving" icon={Settings} loading />
        </Row>
      </Section>

      <Section id="fields" title="Fields">
        <FieldsPreview />
      </Section>

      <Section id="choices" title="Choices">
        <ChoicesPreview />
      </Section>

      <Section id="overlays" title="Overlays">
        <OverlaysPreview />
      </Section>

      <Section id="tabs" title="Tabs">
        <Tabs
          label="Panel"
          items={[
            { value: 'timer', label: '⏱ Timer', content: <p>Focus sprint controls</p> },
            { value: 'insights', label: '💡 Insights', content: <p>Weekly insight</p> },
            { value: 'about', label: 'ⓘ About', content: <p>Version rows</p> },
          ]}
        />
      </Section>

      <Section id="display" title="Badges and chips">
        <Row label="badge">
          {TONES.map((tone) => (
            <Badge key={tone} tone={tone}>{tone}</Badge>
          ))}
        </Row>
        <Row label="chip">
          <Chip icon={Target} onClick={() => undefined} title="Intentional — linked to a goal">Ship v2</Chip>
          <Chip derived onClick={() => undefined} title="Auto-picked by inference — click to change">Apollo launch</Chip>
          <Chip icon={Tag} tone="info" removeLabel="Remove tag auth" onRemove={() => undefined}>auth</Chip>
          <Chip tone="success">Worked Today</Chip>
          <Chip tone="warning">back to Planning · 14:30</Chip>
        </Row>
        <Row label="keys">
          <Kbd keys={['mod', 'k']} />
          <Kbd keys={['mod', 'shift', 'n']} />
          <Kbd keys={['mod', 'enter']} />
        </Row>
      </Section>

      <Section id="cards" title="Cards, empty and loading states">
        <div className="style-preview__grid">
          <Card title="Card" actions={<Button size="sm" tone="ghost">View all</Button>}>
            <p>A bordered surface that groups content.</p>
          </Card>
          <Card variant="warm">
            <EmptyState icon={Inbox} title="Nothing on your plate" action={<Button tone="primary" icon={Plus}>Add to plate</Button>} level={3}>
              <p>Add what you mean to do today.</p>
            </EmptyState>
          </Card>
          <Card variant="dashed">
            <LoadingRegion label="Loading sessions">
              <Skeleton shape="circle" />
              <Skeleton lines={3} />
              <Skeleton shape="block" height={3} />
            </LoadingRegion>
          </Card>
          <Card>
            <Row label="spinner">
              <Spinner size="sm" />
              <Spinner />
              <Spinner size="lg" label="Loading" />
            </Row>
          </Card>
        </div>
      </Section>

      <Section id="toasts" title="Toasts">
        <Row label="show">
          <Button onClick={() => toast.success('Note added to session')}>Success</Button>
          <Button onClick={() => toast.error('Could not save note')}>Error</Button>
          <Button onClick={() => toast.info('Already on your plate')}>Info</Button>
          <Button onClick={() => toast.warning('Plate is full')}>Warning</Button>
          <Button onClick={() => toast('Attached pasted-2026-01-01-09-00-00.png to this session')}>Plain</Button>
        </Row>
      </Section>
    </main>
  );
}

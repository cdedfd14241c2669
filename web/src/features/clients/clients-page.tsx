import { useCallback, useEffect, useState } from 'react';
import { useParams, useSearchParams } from 'react-router';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { errorMessage } from '../../core/api/api-error';
import { useAuth } from '../../core/auth/auth-provider';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Dialog } from '../../core/ui/dialog';
import { EmptyState } from '../../core/ui/empty-state';
import { Field, TextInput } from '../../core/ui/field';
import { Briefcase, Plus } from '../../core/ui/icons';
import { Sheet } from '../../core/ui/sheet';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { ToggleGroup } from '../../core/ui/toggle-group';
import '../work-items/work-page.css';
import { type Client, FIELD_LIMITS } from './client-form';
import { ClientDetails } from './client-sheet';
import './clients.css';

type Show = 'active' | 'inactive' | 'all';
type Listing = { state: 'loading' } | { state: 'failed'; message: string } | { state: 'loaded'; clients: Client[] };

const SHOWN: Record<Show, (client: Client) => boolean> = {
  active: (client) => client.is_active,
  inactive: (client) => !client.is_active,
  all: () => true,
};

function projectsLabel(count: number): string {
  return count === 0 ? 'No projects' : count === 1 ? '1 project' : `${count} projects`;
}

function NewClientDialog({ open, onOpenChange, onCreated }: { open: boolean; onOpenChange: (open: boolean) => void; onCreated: (client: Client) => void }) {
  const [name, setName] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  useEffect(() => {
    if (open) {
      setName('');
      setError(null);
    }
  }, [open]);

  const submit = async () => {
    if (!name.trim()) {
      setError('A client needs a name');
      return;
    }
    setSaving(true);
    setError(null);
    try {
      const reply = await apiClient.post<{ data: Client }>('/clients', { name: name.trim() }, { silent: true });
      toast.success(`Created ${reply.data.name}`);
      onCreated(reply.data);
      onOpenChange(false);
    } catch (failure) {
      setError(errorMessage(failure, 'Could not create the client'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="New client"
      description="Add the contact details next; projects are linked from each project's page."
      dismissible={!saving}
      footer={
        <>
          <Button tone="ghost" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button tone="primary" onClick={submit} loading={saving}>
            Create client
          </Button>
        </>
      }
    >
      <form
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
      >
        <Field label="Name" error={error ?? undefined}>
          <TextInput value={name} maxLength={FIELD_LIMITS.name} placeholder="e.g. Acme Corp" autoFocus onChange={(event) => setName(event.target.value)} />
        </Field>
      </form>
    </Dialog>
  );
}

/** Clients: who the work is for; owners and admins create, edit, deactivate and reactivate them. */
export function ClientsPage() {
  const { user } = useAuth();
  const canEdit = user?.role === 'owner' || user?.role === 'admin';
  const { id: selectedId } = useParams();
  const navigate = useWorkspaceNavigate();
  const [params, setParams] = useSearchParams();
  const show = (['active', 'inactive', 'all'] as const).find((value) => value === params.get('show')) ?? 'active';
  const [listing, setListing] = useState<Listing>({ state: 'loading' });
  const [creating, setCreating] = useState(false);

  const load = useCallback(() => {
    setListing({ state: 'loading' });
    apiClient.get<{ data: Client[] }>('/clients').then(
      (reply) => setListing({ state: 'loaded', clients: reply.data }),
      (failure) => setListing({ state: 'failed', message: errorMessage(failure, 'Could not load the clients') }),
    );
  }, []);
  useEffect(load, [load]);

  const query = params.toString() ? `?${params.toString()}` : '';
  const open = (clientId: string | null) => navigate(clientId ? `/clients/${clientId}${query}` : `/clients${query}`);
  const replace = (client: Client) =>
    setListing((current) =>
      current.state !== 'loaded'
        ? current
        : { state: 'loaded', clients: current.clients.some((row) => row.client_id === client.client_id) ? current.clients.map((row) => (row.client_id === client.client_id ? client : row)) : [...current.clients, client].sort((a, b) => a.name.localeCompare(b.name)) },
    );

  const selected = listing.state === 'loaded' ? (listing.clients.find((client) => client.client_id === selectedId) ?? null) : null;
  const shown = listing.state === 'loaded' ? listing.clients.filter(SHOWN[show]) : [];

  let body;
  if (listing.state === 'loading') {
    body = (
      <LoadingRegion label="Loading clients…">
        <Skeleton lines={5} />
      </LoadingRegion>
    );
  } else if (listing.state === 'failed') {
    body = (
      <EmptyState icon={Briefcase} title="Clients could not be loaded" action={<Button onClick={load}>Try again</Button>}>
        <span role="alert">{listing.message}</span>
      </EmptyState>
    );
  } else if (shown.length === 0) {
    body =
      listing.clients.length === 0 ? (
        <EmptyState
          icon={Briefcase}
          title="No clients yet"
          action={canEdit ? <Button tone="primary" icon={Plus} onClick={() => setCreating(true)}>New client</Button> : undefined}
        >
          Add the people or companies you work for, then link their projects to see and report the time spent for each.
          {!canEdit && ' Owners and admins can add them.'}
        </EmptyState>
      ) : (
        <EmptyState icon={Briefcase} title={show === 'inactive' ? 'No inactive clients' : 'No active clients'}>
          {show === 'inactive' ? 'Deactivated clients show here, with their projects kept.' : 'Every client is deactivated. Show inactive ones to bring one back.'}
        </EmptyState>
      );
  } else {
    body = (
      <ul className="clients-list" aria-label="Clients">
        {shown.map((client) => (
          <li key={client.client_id} className="clients-list__row">
            <button type="button" className="clients-list__open" onClick={() => open(client.client_id)}>
              <span className="clients-list__main">
                <span className="clients-list__name">{client.name}</span>
                <span className="clients-list__meta">{[client.contact_name, client.email].filter(Boolean).join(' · ') || 'No contact yet'}</span>
              </span>
              {!client.is_active && <Badge tone="warning">Inactive</Badge>}
              <span className="clients-list__meta">{projectsLabel(client.project_count)}</span>
            </button>
          </li>
        ))}
      </ul>
    );
  }

  return (
    <section className="work-page work-page--narrow" aria-labelledby="clients-title">
      <header className="work-page__header">
        <div>
          <h1 id="clients-title" className="work-page__title">Clients</h1>
          <p className="work-page__subtitle">Who the work is for.</p>
        </div>
        {canEdit && (
          <Button tone="primary" icon={Plus} onClick={() => setCreating(true)}>
            New client
          </Button>
        )}
      </header>
      <ToggleGroup
        label="Show"
        size="sm"
        value={show}
        onValueChange={(value) =>
          value &&
          setParams((current) => {
            const next = new URLSearchParams(current);
            if (value === 'active') next.delete('show');
            else next.set('show', value);
            return next;
          })
        }
        options={[
          { value: 'active', label: 'Active' },
          { value: 'inactive', label: 'Inactive' },
          { value: 'all', label: 'All' },
        ]}
      />
      <Card padding="sm">{body}</Card>
      {listing.state === 'loaded' && selectedId && !selected && (
        <p className="work-page__problem" role="alert">
          Client not found
        </p>
      )}
      <Sheet open={selected !== null} onOpenChange={(isOpen) => !isOpen && open(null)} title={selected?.name ?? 'Client'} description="Contact details and the projects done for this client.">
        {selected && <ClientDetails key={selected.client_id} client={selected} canEdit={canEdit} onSaved={replace} />}
      </Sheet>
      <NewClientDialog
        open={creating}
        onOpenChange={setCreating}
        onCreated={(client) => {
          replace(client);
          open(client.client_id);
        }}
      />
    </section>
  );
}

import { useEffect, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { errorMessage } from '../../core/api/api-error';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Field, TextArea, TextInput } from '../../core/ui/field';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { type Client, type ClientField, type ClientForm, clientChanges, FIELD_LIMITS, formOf, websiteHref } from './client-form';

interface LinkedProject {
  project_id: string;
  name: string;
  archived: boolean;
}

/** The projects done for the client; null while loading. */
function useLinkedProjects(clientId: string): LinkedProject[] | null | 'failed' {
  const [projects, setProjects] = useState<LinkedProject[] | null | 'failed'>(null);
  useEffect(() => {
    let current = true;
    setProjects(null);
    apiClient.get<{ data: LinkedProject[] }>(`/projects?client_id=${encodeURIComponent(clientId)}`).then(
      (reply) => current && setProjects(reply.data),
      () => current && setProjects('failed'),
    );
    return () => {
      current = false;
    };
  }, [clientId]);
  return projects;
}

function LinkedProjects({ clientId }: { clientId: string }) {
  const projects = useLinkedProjects(clientId);
  return (
    <section aria-labelledby="client-projects-title">
      <h3 id="client-projects-title" className="client-sheet__section-title">
        Projects
      </h3>
      {projects === null ? (
        <LoadingRegion label="Loading projects…">
          <Skeleton lines={2} />
        </LoadingRegion>
      ) : projects === 'failed' ? (
        <p className="work-page__problem" role="alert">
          Could not load the projects.
        </p>
      ) : projects.length === 0 ? (
        <p className="work-page__subtitle">No projects yet. Choose this client under “Client” on a project’s page to link it here.</p>
      ) : (
        <ul className="client-sheet__projects">
          {projects.map((project) => (
            <li key={project.project_id}>
              <WorkspaceLink to={`/projects/${project.project_id}`}>{project.name}</WorkspaceLink> {project.archived && <Badge>Archived</Badge>}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

const LABELS: Record<ClientField, string> = {
  name: 'Name', contact_name: 'Contact', email: 'E-mail', phone: 'Phone', website: 'Web site', address: 'Address', description: 'Description', notes: 'Notes',
};

/** The details as text, for members who may read but not edit. */
function ClientFacts({ client }: { client: Client }) {
  const shown = (['contact_name', 'email', 'phone', 'website', 'address', 'description', 'notes'] as const).filter((field) => client[field]);
  if (shown.length === 0) return <p className="work-page__subtitle">No details recorded yet.</p>;
  const href = websiteHref(client.website);
  return (
    <dl className="client-sheet__facts">
      {shown.map((field) => (
        <div key={field} style={{ display: 'contents' }}>
          <dt>{LABELS[field]}</dt>
          <dd>
            {field === 'website' && href ? (
              <a href={href} target="_blank" rel="noreferrer noopener">
                {client.website}
              </a>
            ) : field === 'email' ? (
              <a href={`mailto:${client.email}`}>{client.email}</a>
            ) : (
              client[field]
            )}
          </dd>
        </div>
      ))}
    </dl>
  );
}

function ClientEditor({ client, onSaved }: { client: Client; onSaved: (client: Client) => void }) {
  const [form, setForm] = useState<ClientForm>(() => formOf(client));
  const [errors, setErrors] = useState<Partial<Record<ClientField, string>>>({});
  const [problem, setProblem] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [switching, setSwitching] = useState(false);
  useEffect(() => setForm(formOf(client)), [client]);

  const save = async () => {
    const checked = clientChanges(client, form);
    if ('errors' in checked) {
      setErrors(checked.errors);
      return;
    }
    setErrors({});
    if (Object.keys(checked.changes).length === 0) return;
    setSaving(true);
    setProblem(null);
    try {
      const reply = await apiClient.patch<{ data: Client }>(`/clients/${client.client_id}`, checked.changes, { silent: true });
      toast.success('Client saved');
      onSaved(reply.data);
    } catch (failure) {
      setProblem(errorMessage(failure, 'Could not save the client'));
    } finally {
      setSaving(false);
    }
  };

  const setActive = async (active: boolean) => {
    setSwitching(true);
    try {
      const reply = await apiClient.patch<{ data: Client }>(`/clients/${client.client_id}`, { is_active: active }, { silent: true });
      toast.success(active ? `${client.name} is active again` : `${client.name} deactivated`);
      onSaved(reply.data);
    } catch (failure) {
      toast.error(errorMessage(failure, 'Could not change the client'));
    } finally {
      setSwitching(false);
    }
  };

  const input = (field: ClientField, props: { type?: string; placeholder?: string } = {}) => (
    <Field label={LABELS[field]} error={errors[field]}>
      <TextInput value={form[field]} maxLength={FIELD_LIMITS[field]} onChange={(event) => setForm({ ...form, [field]: event.target.value })} {...props} />
    </Field>
  );
  const area = (field: ClientField, rows: number) => (
    <Field label={LABELS[field]} error={errors[field]}>
      <TextArea value={form[field]} rows={rows} maxLength={FIELD_LIMITS[field]} onChange={(event) => setForm({ ...form, [field]: event.target.value })} />
    </Field>
  );

  return (
    <form
      className="client-sheet__form"
      aria-label="Client details"
      onSubmit={(event) => {
        event.preventDefault();
        void save();
      }}
    >
      {input('name')}
      <div className="client-sheet__row">
        {input('contact_name', { placeholder: 'Who you talk to' })}
        {input('email', { type: 'email', placeholder: 'name@example.com' })}
      </div>
      <div className="client-sheet__row">
        {input('phone', { type: 'tel' })}
        {input('website', { placeholder: 'example.com' })}
      </div>
      {area('address', 2)}
      {area('description', 3)}
      {area('notes', 4)}
      {problem && (
        <p className="work-page__problem" role="alert">
          {problem}
        </p>
      )}
      <div className="client-sheet__actions">
        <Button type="submit" tone="primary" loading={saving}>
          Save changes
        </Button>
        <Button tone={client.is_active ? 'secondary' : 'primary'} loading={switching} onClick={() => setActive(!client.is_active)}>
          {client.is_active ? 'Deactivate' : 'Reactivate'}
        </Button>
      </div>
    </form>
  );
}

/** One client: its details (editable by owners and admins) and its linked projects. */
export function ClientDetails({ client, canEdit, onSaved }: { client: Client; canEdit: boolean; onSaved: (client: Client) => void }) {
  return (
    <div className="client-sheet">
      {!client.is_active && (
        <p>
          <Badge tone="warning">Inactive</Badge> No longer offered when choosing a project’s client.
        </p>
      )}
      {canEdit ? <ClientEditor client={client} onSaved={onSaved} /> : <ClientFacts client={client} />}
      <LinkedProjects clientId={client.client_id} />
    </div>
  );
}

import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { formatAgo } from '../../core/i18n/format-ago';
import { SettingsPage } from '../../core/settings/settings-page';
import { Badge } from '../../core/ui/badge';
import { Button, IconButton } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { ChevronDown, X } from '../../core/ui/icons';
import { Menu, MenuItem } from '../../core/ui/menu';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import {
  ACTIONS,
  actionTone,
  actorLabel,
  auditQuery,
  capitalised,
  DEFAULT_FILTERS,
  emptyPages,
  ENTITY_CHOICES,
  pastTense,
  RANGES,
  summaryText,
  withPage,
  type AuditEvent,
  type AuditFilters,
  type AuditPages,
} from './audit-log-model';
import './audit-log.css';

type Choice = [value: string, label: string];

function FilterChip({ label, allLabel, value, choices, onChange, clearable = true }: { label: string; allLabel: string; value: string | null; choices: readonly Choice[]; onChange: (value: string | null) => void; clearable?: boolean }) {
  const current = choices.find(([each]) => each === value)?.[1] ?? 'All';
  return (
    <span className="audit-filter">
      <Menu
        label={label}
        trigger={
          <Button size="sm" trailingIcon={ChevronDown}>
            {label}: {current}
          </Button>
        }
      >
        {clearable && (
          <MenuItem current={value === null} onSelect={() => onChange(null)}>
            {allLabel}
          </MenuItem>
        )}
        {choices.map(([each, text]) => (
          <MenuItem key={each} current={each === value} onSelect={() => onChange(each)}>
            {text}
          </MenuItem>
        ))}
      </Menu>
      {clearable && value !== null && <IconButton size="sm" label={`Clear ${label}`} icon={X} onClick={() => onChange(null)} />}
    </span>
  );
}

function EventRow({ event }: { event: AuditEvent }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const at = new Date(event.created_at);
  const hasDetails = Object.keys(event.changes ?? {}).length > 0 || Object.keys(event.metadata ?? {}).length > 0;
  return (
    <li className="audit-row">
      <div className="audit-row__line">
        <span className="audit-row__action">
          <Badge tone={actionTone(event.action)}>{event.action.toUpperCase()}</Badge>
        </span>
        <span>
          <strong>{event.actor_name || 'Unknown user'}</strong> {pastTense(event.action)} {event.entity_type}
        </span>
        {hasDetails && (
          <Button size="sm" tone="ghost" aria-expanded={open} onClick={() => setOpen(!open)}>
            {open ? 'Hide details' : 'Show details'}
          </Button>
        )}
      </div>
      <div className="settings-page__note">
        <time dateTime={event.created_at} title={at.toLocaleString()}>
          {formatAgo(t, at, new Date(), 'date')}
        </time>
        {event.entity_id && <span> · {event.entity_id.slice(0, 8)}</span>}
      </div>
      {open && (
        <div className="audit-row__details">
          <div>
            <span className="ui-field__label">Changes</span>
            <pre>{JSON.stringify(event.changes ?? {}, null, 2)}</pre>
          </div>
          <div>
            <span className="ui-field__label">Metadata</span>
            <pre>{JSON.stringify(event.metadata ?? {}, null, 2)}</pre>
          </div>
        </div>
      )}
    </li>
  );
}

/** The workspace-wide history of changes and security events, for owners and admins. */
export function AuditLogPage() {
  const { user } = useAuth();
  const manages = user?.role === 'owner' || user?.role === 'admin';
  const [filters, setFilters] = useState<AuditFilters>(DEFAULT_FILTERS);
  const [actors, setActors] = useState<Choice[]>([]);
  const [pages, setPages] = useState<AuditPages>(() => emptyPages(0));
  const generation = useRef(0);

  const loadPage = useCallback((wanted: AuditFilters, cursor: string | null, forGeneration: number) => {
    apiClient
      .get<{ data: AuditEvent[]; meta?: { next_cursor?: string | null } }>(auditQuery(wanted, Date.now(), cursor))
      .then((reply) => setPages((current) => withPage(current, forGeneration, { events: reply.data ?? [], nextCursor: reply.meta?.next_cursor ?? null }, cursor !== null)))
      .catch(() => setPages((current) => (current.generation === forGeneration ? { ...current, loading: null } : current)));
  }, []);

  // Every filter change forgets the cursor and starts a new generation of pages.
  useEffect(() => {
    if (!manages) return;
    generation.current += 1;
    setPages(emptyPages(generation.current));
    loadPage(filters, null, generation.current);
  }, [filters, manages, loadPage]);

  useEffect(() => {
    if (!manages) return;
    apiClient
      .get<{ data: { actor_id: string; display_name?: string; email?: string }[] }>('/team/members')
      .then((reply) => setActors((reply.data ?? []).map((member) => [member.actor_id, actorLabel(member)])))
      .catch(() => setActors([]));
  }, [manages]);

  const loadMore = () => {
    if (!pages.nextCursor) return;
    setPages({ ...pages, loading: 'more' });
    loadPage(filters, pages.nextCursor, pages.generation);
  };

  const set = (change: Partial<AuditFilters>) => setFilters((current) => ({ ...current, ...change }));

  return (
    <SettingsPage
      title="Audit log"
      subtitle="A workspace-wide history of every create, update, and delete on tracked entities. Useful for incident review and compliance."
    >
      {manages && (
        <>
          <div className="settings-page__row" role="group" aria-label="Filters">
            <FilterChip label="Entity" allLabel="All entities" value={filters.entityType} choices={ENTITY_CHOICES} onChange={(entityType) => set({ entityType })} />
            <FilterChip label="Action" allLabel="All actions" value={filters.action} choices={ACTIONS.map((action): Choice => [action, capitalised(action)])} onChange={(action) => set({ action })} />
            <FilterChip label="Actor" allLabel="All actors" value={filters.actorId} choices={actors} onChange={(actorId) => set({ actorId })} />
            <FilterChip
              label="Range"
              allLabel="All time"
              clearable={false}
              value={filters.range}
              choices={RANGES.map(([value, text]): Choice => [value, text])}
              onChange={(range) => set({ range: (range ?? DEFAULT_FILTERS.range) as AuditFilters['range'] })}
            />
          </div>
          <p className="settings-page__note" role="status">
            {pages.loading === 'first' ? 'Loading…' : summaryText(pages.events.length, pages.nextCursor !== null)}
          </p>
          <Card as="section">
            {pages.loading === 'first' ? (
              <LoadingRegion label="Loading events">
                <Skeleton lines={4} />
              </LoadingRegion>
            ) : pages.events.length === 0 ? (
              <p className="settings-page__muted">No events match these filters.</p>
            ) : (
              <ul className="audit-list" aria-label="Events">
                {pages.events.map((event) => (
                  <EventRow key={event.audit_id} event={event} />
                ))}
              </ul>
            )}
          </Card>
          {pages.nextCursor && pages.loading !== 'first' && (
            <Button loading={pages.loading === 'more'} onClick={loadMore}>
              {pages.loading === 'more' ? 'Loading…' : 'Load more'}
            </Button>
          )}
        </>
      )}
    </SettingsPage>
  );
}

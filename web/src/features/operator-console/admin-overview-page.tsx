import { useState } from 'react';
import { Link } from 'react-router';
import { toast } from 'sonner';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { EmptyState } from '../../core/ui/empty-state';
import { CheckCheck, ListChecks } from '../../core/ui/icons';
import { adminApi, type AuditEvent, type Violation } from './admin-api';
import { AdminSection } from './admin-section';
import { CoverageBars, totalCoverage } from './coverage-bars';
import { formatMoment, useAdminData } from './use-admin-data';

const ACTION_LABELS: Record<string, string> = {
  passkey_registered: 'Passkey registered',
  signed_in: 'Signed in',
  signed_out: 'Signed out',
  email_revealed: 'Owner e-mail revealed',
  plan_changed: 'Plan changed',
  deletion_scheduled: 'Deletion scheduled',
  deletion_cancelled: 'Deletion cancelled',
  workspace_deleted: 'Workspace deleted',
  violation_cleared: 'Violation cleared',
  backfill_started: 'Embedding backfill started',
};

function ViolationsTable({ rows, onCleared }: { rows: Violation[]; onCleared: () => void }) {
  const [clearing, setClearing] = useState<number | null>(null);
  if (rows.length === 0) {
    return (
      <EmptyState icon={CheckCheck} title="No rate-limit violations" level={3}>
        When a rate limit refuses someone, the limit and subject show here until you clear them.
      </EmptyState>
    );
  }
  const clear = async (row: Violation) => {
    setClearing(row.violation_id);
    try {
      await adminApi.clearViolation(row.violation_id);
      toast.success('Violation cleared; the limit starts afresh');
      onCleared();
    } catch (error) {
      toast.error((error as Error).message);
    } finally {
      setClearing(null);
    }
  };
  return (
    <table className="admin-table">
      <thead>
        <tr>
          <th scope="col">Limit</th>
          <th scope="col">Subject</th>
          <th scope="col" className="admin-num">Refusals</th>
          <th scope="col">Last</th>
          <th scope="col">
            <span className="visually-hidden">Actions</span>
          </th>
        </tr>
      </thead>
      <tbody>
        {rows.map((row) => (
          <tr key={row.violation_id}>
            <td>{row.bucket}</td>
            <td className="admin-mono">{row.key}</td>
            <td className="admin-num">{row.count}</td>
            <td>{formatMoment(row.last_at)}</td>
            <td>
              <div className="admin-actions">
                <Button size="sm" loading={clearing === row.violation_id} onClick={() => void clear(row)} aria-label={`Clear ${row.bucket} for ${row.key}`}>
                  Clear
                </Button>
              </div>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

function AuditList({ rows }: { rows: AuditEvent[] }) {
  if (rows.length === 0) return <EmptyState icon={ListChecks} title="No operator actions yet" level={3} />;
  return (
    <ul className="admin-audit" aria-label="Admin audit log">
      {rows.map((row) => (
        <li key={row.event_id} className="admin-audit__row">
          <Badge tone={row.action === 'workspace_deleted' ? 'danger' : 'neutral'}>{ACTION_LABELS[row.action] ?? row.action}</Badge>
          <span>{row.actor_email}</span>
          {row.target_id && <span className="admin-mono admin-muted">{row.target_type} {row.target_id}</span>}
          <span className="admin-muted admin-audit__when">{formatMoment(row.created_at)}</span>
        </li>
      ))}
    </ul>
  );
}

/** "System Overview": the server at a glance, abuse tracking, connector errors and the operators' audit log. */
export function AdminOverviewPage() {
  const info = useAdminData(adminApi.info);
  const violations = useAdminData(adminApi.violations);
  const connectorErrors = useAdminData(adminApi.connectorErrors);
  const audit = useAdminData(adminApi.auditLog);

  return (
    <div className="admin-page">
      <h1 className="admin-page-title">System Overview</h1>
      <div className="admin-grid">
        <Card as="section" title="Server" labelledBy="admin-server">
          <AdminSection state={info} label="server details">
            {(data) => (
              <dl className="admin-stats">
                <div>
                  <dt>Workspaces</dt>
                  <dd>{data.counts.workspaces.toLocaleString('en-GB')}</dd>
                </div>
                <div>
                  <dt>Users</dt>
                  <dd>{data.counts.users.toLocaleString('en-GB')}</dd>
                </div>
                <div>
                  <dt>Sessions</dt>
                  <dd>{data.counts.sessions.toLocaleString('en-GB')}</dd>
                </div>
                <div>
                  <dt>Version</dt>
                  <dd className="admin-mono">{data.version}</dd>
                </div>
              </dl>
            )}
          </AdminSection>
        </Card>
        <Card as="section" title="Embedding coverage" labelledBy="admin-coverage" actions={<Link to="/admin/embeddings">Embeddings</Link>}>
          <AdminSection state={info} label="embedding coverage">
            {(data) => {
              const total = totalCoverage(data.embedding_coverage);
              return (
                <>
                  <p className="admin-muted">
                    {data.embedding_model ? `Model ${data.embedding_model}: ` : 'No embedding model configured. '}
                    {total.embedded.toLocaleString('en-GB')} of {total.entries.toLocaleString('en-GB')} entries embedded.
                  </p>
                  {data.embedding_coverage.length > 0 && <CoverageBars rows={data.embedding_coverage} />}
                </>
              );
            }}
          </AdminSection>
        </Card>
      </div>
      <Card as="section" title="Abuse tracking" labelledBy="admin-violations">
        <AdminSection state={violations} label="violations">
          {(rows) => <ViolationsTable rows={rows} onCleared={() => { violations.reload(); audit.reload(); }} />}
        </AdminSection>
      </Card>
      <Card as="section" title="Connector errors" labelledBy="admin-connector-errors">
        <AdminSection state={connectorErrors} label="connector errors">
          {(rows) =>
            rows.length === 0 ? (
              <EmptyState icon={CheckCheck} title="No connector errors" level={3}>
                This server holds no connector credentials, so no connector can fail.
              </EmptyState>
            ) : (
              <ul className="admin-audit">
                {rows.map((row) => (
                  <li key={`${row.connector}-${row.workspace_id}-${row.at}`} className="admin-audit__row">
                    <Badge tone="danger">{row.connector}</Badge>
                    <span>{row.message}</span>
                    <span className="admin-muted admin-audit__when">{formatMoment(row.at)}</span>
                  </li>
                ))}
              </ul>
            )
          }
        </AdminSection>
      </Card>
      <Card as="section" title="Admin audit log" labelledBy="admin-audit-log">
        <AdminSection state={audit} label="the audit log">
          {(rows) => <AuditList rows={rows} />}
        </AdminSection>
      </Card>
    </div>
  );
}

import { useEffect, useState } from 'react';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { EmptyState } from '../../core/ui/empty-state';
import { RefreshCw, Search } from '../../core/ui/icons';
import { adminApi, type BackfillProgress } from './admin-api';
import { AdminSection } from './admin-section';
import { CoverageBars, totalCoverage } from './coverage-bars';
import { formatMoment, useAdminData } from './use-admin-data';

/** How often a running backfill's progress is asked for. */
const PROGRESS_POLL_MS = 1_000;

function BackfillStatus({ progress }: { progress: BackfillProgress }) {
  if (progress.state === 'idle') return null;
  const share = progress.total === 0 ? 100 : Math.round((progress.embedded / progress.total) * 100);
  return (
    <div className="admin-backfill" role="status">
      {progress.state === 'running' && (
        <>
          <span className="admin-bars__track admin-progress" role="progressbar" aria-label="Backfill progress" aria-valuemin={0} aria-valuemax={100} aria-valuenow={share}>
            <span className="admin-bars__fill" style={{ width: `${share}%` }} />
          </span>
          <span>
            Embedding… {progress.embedded.toLocaleString('en-GB')} of {progress.total.toLocaleString('en-GB')} ({share}%)
          </span>
        </>
      )}
      {progress.state === 'done' && <span>Backfill finished {formatMoment(progress.finished_at)}: {progress.total.toLocaleString('en-GB')} entries embedded.</span>}
      {progress.state === 'failed' && <span className="admin-error-text">Backfill stopped: {progress.error}</span>}
    </div>
  );
}

/** Embedding coverage per entity type, and the backfill of the entries that lack a vector. */
export function AdminEmbeddingsPage() {
  const info = useAdminData(adminApi.info);
  const [progress, setProgress] = useState<BackfillProgress | null>(null);
  const [starting, setStarting] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const shown = progress ?? info.data?.backfill ?? null;
  const running = shown?.state === 'running';

  useEffect(() => {
    if (!running) return;
    const timer = window.setInterval(() => {
      adminApi.backfillStatus().then(
        (next) => {
          setProgress(next);
          if (next.state !== 'running') info.reload();
        },
        (error: Error) => setProblem(error.message),
      );
    }, PROGRESS_POLL_MS);
    return () => window.clearInterval(timer);
  }, [running]);

  const start = async () => {
    setStarting(true);
    setProblem(null);
    try {
      setProgress(await adminApi.startBackfill());
    } catch (error) {
      setProblem((error as Error).message);
    } finally {
      setStarting(false);
    }
  };

  return (
    <div className="admin-page">
      <h1 className="admin-page-title">Embeddings</h1>
      <AdminSection state={info} label="embedding coverage">
        {(data) => {
          const total = totalCoverage(data.embedding_coverage);
          return (
            <Card
              as="section"
              title="Coverage by entity type"
              labelledBy="admin-embedding-coverage"
              actions={
                <Button tone="primary" icon={RefreshCw} loading={starting || running} onClick={() => void start()}>
                  Backfill All Embeddings
                </Button>
              }
            >
              <p className="admin-muted">
                {data.embedding_model ? `Model ${data.embedding_model}. ` : 'No embedding model is configured. '}
                {total.embedded.toLocaleString('en-GB')} of {total.entries.toLocaleString('en-GB')} entries have a vector.
              </p>
              {problem && (
                <p className="admin-error-text" role="alert">
                  {problem}
                </p>
              )}
              {shown && <BackfillStatus progress={shown} />}
              {data.embedding_coverage.length === 0 ? (
                <EmptyState icon={Search} title="Nothing to embed yet" level={3}>
                  Tasks, goals, projects, sessions and documents enter the search index as they are written.
                </EmptyState>
              ) : (
                <CoverageBars rows={data.embedding_coverage} />
              )}
            </Card>
          );
        }}
      </AdminSection>
    </div>
  );
}

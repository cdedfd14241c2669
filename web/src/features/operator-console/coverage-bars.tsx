import type { CoverageRow } from './admin-api';

const percent = (row: CoverageRow) => (row.entries === 0 ? 100 : Math.round((row.embedded / row.entries) * 100));

/** Embedded entries per entity type, as labelled bars. */
export function CoverageBars({ rows }: { rows: CoverageRow[] }) {
  return (
    <ul className="admin-bars" aria-label="Embedding coverage by entity type">
      {rows.map((row) => (
        <li key={row.entity_type} className="admin-bars__row">
          <span className="admin-bars__label">{row.entity_type}</span>
          <span className="admin-bars__track" aria-hidden="true">
            <span className="admin-bars__fill" style={{ width: `${percent(row)}%` }} />
          </span>
          <span className="admin-bars__value">
            {row.embedded.toLocaleString('en-GB')} / {row.entries.toLocaleString('en-GB')} ({percent(row)}%)
          </span>
        </li>
      ))}
    </ul>
  );
}

export function totalCoverage(rows: CoverageRow[]): { entries: number; embedded: number } {
  return rows.reduce((sum, row) => ({ entries: sum.entries + row.entries, embedded: sum.embedded + row.embedded }), { entries: 0, embedded: 0 });
}

import { palette, type PaletteEntry } from '../../styles/palette';

const SAMPLE_SESSIONS = [
  { intent: 'Review onboarding copy', minutes: 45, tone: 'moss' as PaletteEntry },
  { intent: 'Fix flaky export job', minutes: 80, tone: 'terracotta' as PaletteEntry },
  { intent: 'Plan Q3 goals with the team', minutes: 30, tone: 'lake' as PaletteEntry },
];

// Loaded on demand: a static preview of the palette, type and controls with sample data (no server calls).
export function StylePreviewPage() {
  return (
    <main className="style-preview">
      <h1 className="wordmark">Zobrin style preview</h1>

      <section aria-labelledby="palette-heading">
        <h2 id="palette-heading">Palette</h2>
        <ul className="style-preview__swatches">
          {(Object.keys(palette) as PaletteEntry[]).map((entry) => (
            <li key={entry}>
              <span className="style-preview__swatch" style={{ background: palette[entry] }} />
              <code>{entry}</code> <span>{palette[entry]}</span>
            </li>
          ))}
        </ul>
      </section>

      <section aria-labelledby="type-heading">
        <h2 id="type-heading">Type</h2>
        <p style={{ fontFamily: 'var(--font-display)', fontSize: '2rem', margin: 0 }}>Fraunces — where the work goes</p>
        <p>Geist — the interface face, for labels, lists and body text.</p>
        <p style={{ fontFamily: "'Geist Mono Variable', monospace" }}>Geist Mono — 01:24:07</p>
      </section>

      <section aria-labelledby="controls-heading">
        <h2 id="controls-heading">Controls</h2>
        <div className="style-preview__row">
          <button type="button" className="button button--primary">Start session</button>
          <button type="button" className="button">Cancel</button>
        </div>
      </section>

      <section aria-labelledby="sample-heading">
        <h2 id="sample-heading">Sample sessions</h2>
        <ul className="style-preview__sessions">
          {SAMPLE_SESSIONS.map((session) => (
            <li key={session.intent}>
              <span className="style-preview__dot" style={{ background: palette[session.tone] }} />
              {session.intent} <span className="style-preview__muted">{session.minutes}m</span>
            </li>
          ))}
        </ul>
      </section>
    </main>
  );
}

import { Sparkles } from '../ui/icons';

/**
 * PLACEHOLDER for a page whose feature has not been built yet. It renders inside the real layout so routes,
 * guards and navigation can be used; the feature's own page replaces it in the route table.
 */
export function ComingSoonPage({ title }: { title: string }) {
  return (
    <section className="notice-card coming-soon" aria-labelledby="coming-soon-title" data-placeholder="coming-soon">
      <span className="notice-card__icon" aria-hidden="true">
        <Sparkles size={22} />
      </span>
      <h1 id="coming-soon-title">{title}</h1>
      <p>This page is coming soon.</p>
    </section>
  );
}

/** A full-height page with the centred text "404 — Not found". */
export function NotFoundPage() {
  return (
    <div className="not-found-page">
      <p>404 — Not found</p>
    </div>
  );
}

import { Link } from 'react-router';
import { ButtonLink } from '../ui/button';

/** A full-height page with the centred text "404 — Not found" and a way back home. */
export function NotFoundPage() {
  return (
    <div className="not-found-page">
      <p>404 — Not found</p>
      <ButtonLink tone="primary">
        <Link to="/">Go home</Link>
      </ButtonLink>
    </div>
  );
}

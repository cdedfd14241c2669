// The frame shared by the sign-in, hand-off and invitation pages: a centred card with an optional footer.
import type { ReactNode } from 'react';
import './auth-pages.css';

export function AuthPageFrame({
  children,
  above,
  footer,
  lang,
}: {
  children: ReactNode;
  /** Shown above the card (the brand on the sign-in page). */
  above?: ReactNode;
  footer?: ReactNode;
  lang?: string;
}) {
  return (
    <main className="auth-page" lang={lang}>
      {above}
      <section className="auth-card">{children}</section>
      {footer && <footer className="auth-footer">{footer}</footer>}
    </main>
  );
}

/** The footer line of the invitation pages. */
export const INVITE_FOOTER = 'Zobrin — Work session intelligence';

import type { ReactNode } from 'react';
import './settings-page.css';

/** The frame of a settings page: its title, subtitle and sections. */
export function SettingsPage({ title, subtitle, actions, children }: { title: string; subtitle: string; actions?: ReactNode; children: ReactNode }) {
  return (
    <div className="settings-page">
      <header className="settings-page__head">
        <div>
          <h1 className="settings-page__title">{title}</h1>
          <p className="settings-page__subtitle">{subtitle}</p>
        </div>
        {actions && <div className="settings-page__actions">{actions}</div>}
      </header>
      {children}
    </div>
  );
}

import { SettingsPage } from '../../core/settings/settings-page';
import { Card } from '../../core/ui/card';
import { ExternalLink } from '../../core/ui/icons';
import { CONTACT_ROLES, LEGAL_DOCUMENTS, reviewDate, siteUrl } from './legal-documents';

/** The public policy pages of the product web site, each with its last review date, and who to write to. */
export function LegalPage() {
  return (
    <SettingsPage title="Legal & trust" subtitle="The policies that cover Zobrin, and who to contact about them.">
      <Card as="section" title="Policies" labelledBy="legal-policies">
        <ul className="settings-page__list">
          {LEGAL_DOCUMENTS.map((document) => (
            <li key={document.path} className="settings-page__list-row">
              <a href={siteUrl(document.path)} target="_blank" rel="noreferrer">
                {document.title} <ExternalLink size={12} aria-hidden="true" />
              </a>
              <span className="settings-page__note">Last reviewed {reviewDate(document.reviewed)}</span>
            </li>
          ))}
        </ul>
      </Card>
      <Card as="section" title="Contact" labelledBy="legal-contact">
        <ul className="settings-page__list">
          {CONTACT_ROLES.map((contact) => (
            <li key={contact.address} className="settings-page__list-row">
              <span className="settings-page__list-main">
                <strong>{contact.label}</strong>
                <span className="settings-page__note">{contact.purpose}</span>
              </span>
              <a href={`mailto:${contact.address}`}>{contact.address}</a>
            </li>
          ))}
        </ul>
      </Card>
    </SettingsPage>
  );
}

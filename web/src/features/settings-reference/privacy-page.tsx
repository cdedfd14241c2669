import { useAuth } from '../../core/auth/auth-provider';
import { useWorkspace } from '../../core/auth/workspace-provider';
import { SettingsPage } from '../../core/settings/settings-page';
import { ButtonLink } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { ExternalLink } from '../../core/ui/icons';
import { CONTACTS, LEGAL_DOCUMENTS, mailtoLink, siteUrl } from './legal-documents';

const POLICY_PATHS = new Set(['/privacy', '/cookies', '/subprocessors']);

/** Data export and account deletion, asked for by e-mail to the privacy address, and the privacy policies. */
export function PrivacyPage() {
  const { user } = useAuth();
  const { workspace } = useWorkspace();
  const who = `Account: ${user?.email ?? ''}\nWorkspace: ${workspace ? `${workspace.name} (/w/${workspace.slug})` : ''}\n`;
  const requests = [
    {
      subject: 'Data export request',
      title: 'Export your data',
      text: 'Ask for a copy of everything Zobrin keeps about you: sessions, plate, goals, documents and settings.',
      body: `Please send me an export of my data.\n\n${who}`,
      action: 'Request an export',
    },
    {
      subject: 'Account deletion request',
      title: 'Delete your account',
      text: 'Ask for your account and personal data to be erased. Workspaces you own are handled separately, in Danger Zone.',
      body: `Please delete my account and personal data.\n\n${who}`,
      action: 'Request deletion',
    },
  ];
  return (
    <SettingsPage title="Privacy & data" subtitle="Your data, and how to ask for a copy or for its deletion.">
      <Card as="section" title="Requests" labelledBy="privacy-requests">
        <p className="settings-page__note">
          Requests go by e-mail to <a href={`mailto:${CONTACTS.privacy}`}>{CONTACTS.privacy}</a>, from the address you sign in with, so we can check
          it is you.
        </p>
        <ul className="settings-page__list">
          {requests.map((request) => (
            <li key={request.subject} className="settings-page__list-row">
              <span className="settings-page__list-main">
                <strong>{request.title}</strong>
                <span className="settings-page__note">{request.text}</span>
              </span>
              <ButtonLink>
                <a href={mailtoLink(CONTACTS.privacy, request.subject, request.body)}>{request.action}</a>
              </ButtonLink>
            </li>
          ))}
        </ul>
      </Card>
      <Card as="section" title="Policies" labelledBy="privacy-policies">
        <ul className="settings-page__list">
          {LEGAL_DOCUMENTS.filter((document) => POLICY_PATHS.has(document.path)).map((document) => (
            <li key={document.path} className="settings-page__list-row">
              <a href={siteUrl(document.path)} target="_blank" rel="noreferrer">
                {document.title} <ExternalLink size={12} aria-hidden="true" />
              </a>
            </li>
          ))}
        </ul>
      </Card>
    </SettingsPage>
  );
}

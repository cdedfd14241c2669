import { Suspense, type ReactNode } from 'react';
import { Navigate, Route, Routes } from 'react-router';
import { AcceptInvitePage } from '../auth/pages/accept-invite-page';
import { AuthCallbackPage } from '../auth/pages/auth-callback-page';
import { AuthVerifyPage } from '../auth/pages/auth-verify-page';
import { CliAuthPage } from '../auth/pages/cli-auth-page';
import { DesktopAuthPage } from '../auth/pages/desktop-auth-page';
import { InvitePendingPage } from '../auth/pages/invite-pending-page';
import { LoginPage } from '../auth/pages/login-page';
import { QuickPage } from '../../features/quick/quick-page';
import { LoadingText, PageSuspense } from '../layout/page-suspense';
import { SettingsLayout } from '../layout/settings/settings-layout';
import { ComingSoonPage } from '../pages/coming-soon-page';
import { JiraCallbackPage } from '../pages/jira-callback-page';
import { NotFoundPage } from '../pages/not-found-page';
import * as pages from './page-modules';
import { PlanRedirect } from './plan-redirect';
import { RequireOnboarded } from './require-onboarded';
import { RequireSignedIn } from './require-signed-in';
import { UnprefixedRedirect } from './unprefixed-redirect';
import { WorkspaceSlugGate } from './workspace-slug-gate';

const onDemand = (page: ReactNode) => <PageSuspense>{page}</PageSuspense>;
// Pages whose features are still to come; each is replaced by the feature's page when it lands.
const soon = (title: string) => <ComingSoonPage title={title} />;

/** The settings children, in navigation order, with the titles of their pages. */
const SETTINGS_PAGES: ReadonlyArray<[path: string, title: string]> = [
  ['profile', 'Profile'],
  ['notifications', 'Notifications'],
  ['workspace', 'Workspace'],
  ['members', 'Team'],
  ['connectors', 'Connectors'],
  ['agents', 'Agents'],
  ['plan', 'Plan & billing'],
  ['rate-cards', 'Rate cards'],
  ['skills', 'Skills'],
  ['time-off', 'Time off'],
  ['security', 'Security'],
  ['audit-log', 'Audit log'],
  ['files', 'Files & storage'],
  ['privacy', 'Privacy & data'],
  ['legal', 'Legal & trust'],
  ['danger', 'Danger Zone'],
];

/** Settings pages that have landed, by path; the others show their "coming soon" card. */
const SETTINGS_ELEMENTS: Readonly<Record<string, ReactNode>> = {
  notifications: onDemand(<pages.NotificationSettingsPage />),
  profile: onDemand(<pages.ProfileSettingsPage />),
  workspace: onDemand(<pages.WorkspaceSettingsPage />),
  security: onDemand(<pages.SecuritySettingsPage />),
  members: onDemand(<pages.MembersSettingsPage />),
  'audit-log': onDemand(<pages.AuditLogPage />),
  'time-off': onDemand(<pages.TimeOffPage />),
  'rate-cards': onDemand(<pages.RateCardsPage />),
  agents: onDemand(<pages.AgentsPage />),
  files: onDemand(<pages.FilesStoragePage />),
  skills: onDemand(<pages.SkillsSettingsPage />),
  plan: onDemand(<pages.PlanSettingsPage />),
  connectors: onDemand(<pages.ConnectorsSettingsPage />),
  privacy: onDemand(<pages.PrivacyPage />),
  legal: onDemand(<pages.LegalPage />),
  danger: onDemand(<pages.DangerZonePage />),
};

/**
 * The route table. The router ranks routes by specificity, so order here is for the reader: public pages,
 * the signed-in workspace tree under `/w/:slug`, the operator console, and the prefixing fallback.
 */
export function AppRoutes() {
  return (
    <Routes>
      <Route path="/login" element={<LoginPage />} />
      <Route path="/auth/callback" element={<AuthCallbackPage />} />
      <Route path="/oauth/callback/atlassian" element={<JiraCallbackPage />} />
      <Route path="/auth/verify" element={<AuthVerifyPage />} />
      <Route path="/accept-invite" element={<AcceptInvitePage />} />
      <Route path="/invite-pending" element={<InvitePendingPage />} />
      <Route path="/style-preview" element={onDemand(<pages.StylePreviewPage />)} />
      <Route path="/quick" element={<QuickPage />} />
      <Route path="/desktop-auth" element={<DesktopAuthPage />} />
      <Route path="/cli-auth" element={<CliAuthPage />} />
      <Route path="/home-a" element={onDemand(<pages.HomeAPage />)} />
      <Route path="/home-b" element={onDemand(<pages.HomeBPage />)} />
      <Route path="/home-c" element={onDemand(<pages.HomeCPage />)} />
      <Route path="/home-d" element={onDemand(<pages.HomeDPage />)} />
      <Route path="/home-e" element={onDemand(<pages.HomeEPage />)} />

      <Route element={<RequireSignedIn />}>
        <Route path="/onboarding" element={onDemand(<pages.OnboardingPage />)} />
        <Route path="/w/:slug" element={<WorkspaceSlugGate />}>
          <Route element={<RequireOnboarded />}>
            <Route element={<Suspense fallback={<LoadingText fullScreen />}><pages.AppLayout /></Suspense>}>
              <Route index element={onDemand(<pages.HomePage />)} />
              <Route path="sessions" element={onDemand(<pages.SessionsPage />)} />
              <Route path="sessions/:id" element={onDemand(<pages.SessionPage />)} />
              <Route path="goals" element={onDemand(<pages.GoalsPage />)} />
              <Route path="goals/:id" element={onDemand(<pages.GoalPage />)} />
              <Route path="tasks" element={onDemand(<pages.TasksPage />)} />
              <Route path="tasks/:id" element={onDemand(<pages.TaskPage />)} />
              <Route path="projects" element={onDemand(<pages.ProjectsPage />)} />
              <Route path="projects/:id" element={onDemand(<pages.ProjectPage />)} />
              <Route path="documents" element={onDemand(<pages.DocumentsLayout />)}>
                <Route index element={onDemand(<pages.DocumentsPage />)} />
                <Route path=":id" element={onDemand(<pages.DocumentDetailPage />)} />
              </Route>
              <Route path="reports" element={onDemand(<pages.ReportsPage />)} />
              <Route path="members/:id" element={onDemand(<pages.MemberProfilePage />)} />
              <Route path="members" element={<Navigate to="../settings/members" replace />} />
              <Route path="teams" element={onDemand(<pages.TeamsPage />)} />
              <Route path="teams/:id" element={onDemand(<pages.TeamPage />)} />
              <Route path="insights" element={onDemand(<pages.InsightsPage />)} />
              <Route path="tags" element={onDemand(<pages.TagsPage />)} />
              <Route path="connectors" element={<Navigate to="../settings/connectors" replace />} />
              <Route path="inference" element={onDemand(<pages.InferencePage />)} />
              <Route path="search" element={onDemand(<pages.SearchPage />)} />
              <Route path="clients" element={onDemand(<pages.ClientsPage />)} />
              <Route path="clients/:id" element={onDemand(<pages.ClientsPage />)} />
              <Route path="mentions" element={onDemand(<pages.MentionsPage />)} />
              <Route path="timeline" element={onDemand(<pages.TimelinePage />)} />
              <Route path="plan" element={<PlanRedirect />} />
              <Route path="my-plate" element={<Navigate to=".." replace />} />
              <Route path="reminders" element={onDemand(<pages.RemindersPage />)} />
              <Route path="scratch-pad" element={onDemand(<pages.ScratchPadPage />)} />
              <Route path="settings" element={<SettingsLayout />}>
                <Route index element={<Navigate to="profile" replace />} />
                {SETTINGS_PAGES.map(([path, title]) => (
                  <Route key={path} path={path} element={SETTINGS_ELEMENTS[path] ?? soon(title)} />
                ))}
              </Route>
              <Route path="*" element={<NotFoundPage />} />
            </Route>
          </Route>
        </Route>
      </Route>

      <Route path="/admin/login" element={onDemand(<pages.AdminLoginPage />)} />
      <Route path="/admin" element={onDemand(<pages.AdminLayout />)}>
        <Route index element={onDemand(<pages.AdminOverviewPage />)} />
        <Route path="workspaces" element={onDemand(<pages.AdminWorkspacesPage />)} />
        <Route path="scheduled-deletions" element={onDemand(<pages.AdminScheduledDeletionsPage />)} />
        <Route path="llm-usage" element={onDemand(<pages.AdminLlmUsagePage />)} />
        <Route path="embeddings" element={onDemand(<pages.AdminEmbeddingsPage />)} />
      </Route>

      <Route path="*" element={<UnprefixedRedirect />} />
    </Routes>
  );
}

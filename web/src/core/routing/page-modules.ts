import { lazy, type ComponentType } from 'react';

// Pages loaded on demand, each its own module file named after the page; Vite preloads their dependencies.
function onDemand<K extends string>(load: () => Promise<Record<K, ComponentType>>, name: K) {
  return lazy(() => load().then((module) => ({ default: module[name] })));
}

// The signed-in frame (header, palette, sidebar, status bar): not needed to sign in, so not in the entry module.
const loadAppLayout = () => import('../layout/app-layout');
export const AppLayout = onDemand(loadAppLayout, 'AppLayout');
export const ReportsPage = onDemand(() => import('../../features/reports/reports-page'), 'ReportsPage');
export const SessionsPage = onDemand(() => import('../../features/sessions-page/sessions-page'), 'SessionsPage');
export const SessionPage = onDemand(() => import('../../features/session-page/session-page'), 'SessionPage');
export const TimelinePage = onDemand(() => import('../../features/timeline/timeline-page'), 'TimelinePage');
export const SearchPage = onDemand(() => import('../../features/search-page/search-page'), 'SearchPage');
export const InsightsPage = onDemand(() => import('../../features/insights/insights-page'), 'InsightsPage');
export const InferencePage = onDemand(() => import('../../features/intelligence/inference'), 'InferencePage');
const loadDocumentsLayout = () => import('../pages/on-demand/documents-layout');
export const DocumentsLayout = onDemand(loadDocumentsLayout, 'DocumentsLayout');
export const DocumentsPage = onDemand(() => import('../pages/on-demand/documents'), 'DocumentsPage');
const loadDocumentDetail = () => import('../pages/on-demand/document-detail');
export const DocumentDetailPage = onDemand(loadDocumentDetail, 'DocumentDetailPage');
export const StylePreviewPage = onDemand(() => import('../pages/on-demand/style-preview'), 'StylePreviewPage');
export const HomeAPage = onDemand(() => import('../pages/on-demand/home-a'), 'HomeAPage');
export const HomeBPage = onDemand(() => import('../pages/on-demand/home-b'), 'HomeBPage');
export const HomeCPage = onDemand(() => import('../pages/on-demand/home-c'), 'HomeCPage');
export const HomeDPage = onDemand(() => import('../pages/on-demand/home-d'), 'HomeDPage');
export const HomeEPage = onDemand(() => import('../pages/on-demand/home-e'), 'HomeEPage');
export const AdminLoginPage = onDemand(() => import('../pages/on-demand/admin-login'), 'AdminLoginPage');
export const AdminLayout = onDemand(() => import('../pages/on-demand/admin-layout'), 'AdminLayout');
export const AdminOverviewPage = onDemand(() => import('../pages/on-demand/admin-overview'), 'AdminOverviewPage');
export const AdminWorkspacesPage = onDemand(() => import('../pages/on-demand/admin-workspaces'), 'AdminWorkspacesPage');
export const AdminScheduledDeletionsPage = onDemand(
  () => import('../pages/on-demand/admin-scheduled-deletions'),
  'AdminScheduledDeletionsPage',
);
export const AdminLlmUsagePage = onDemand(() => import('../pages/on-demand/admin-llm-usage'), 'AdminLlmUsagePage');
export const AdminEmbeddingsPage = onDemand(() => import('../pages/on-demand/admin-embeddings'), 'AdminEmbeddingsPage');
export const RemindersPage = onDemand(() => import('../pages/on-demand/reminders'), 'RemindersPage');
export const NotificationSettingsPage = onDemand(() => import('../pages/on-demand/notification-settings'), 'NotificationSettingsPage');
export const FilesStoragePage = onDemand(() => import('../../features/files-storage/files-storage-page'), 'FilesStoragePage');
const loadHomePage = () => import('../pages/on-demand/home');
export const HomePage = onDemand(loadHomePage, 'HomePage');
/**
 * Today is where people come back to: its module is fetched ahead as soon as the signed-in frame has been
 * painted, not when the browser reports itself idle (a busy first load may not for seconds), so a first open
 * of Today right after the page comes up does not wait for it.
 */
export function preloadHomePageAfterPaint(): void {
  requestAnimationFrame(() => setTimeout(() => void loadHomePage().catch(() => undefined), 0));
}
export const ScratchPadPage = onDemand(() => import('../pages/on-demand/scratch-pad'), 'ScratchPadPage');
export const TasksPage = onDemand(() => import('../../features/tasks/tasks-page'), 'TasksPage');
export const TaskPage = onDemand(() => import('../../features/tasks/task-page'), 'TaskPage');
export const GoalsPage = onDemand(() => import('../../features/goals/goals-page'), 'GoalsPage');
export const GoalPage = onDemand(() => import('../../features/goals/goal-page'), 'GoalPage');
export const ProjectsPage = onDemand(() => import('../../features/projects/projects-page'), 'ProjectsPage');
export const ProjectPage = onDemand(() => import('../../features/projects/project-page'), 'ProjectPage');
export const ProfileSettingsPage = onDemand(() => import('../../features/settings-profile/profile-settings-page'), 'ProfileSettingsPage');
export const WorkspaceSettingsPage = onDemand(() => import('../../features/settings-workspace/workspace-settings-page'), 'WorkspaceSettingsPage');
export const SecuritySettingsPage = onDemand(() => import('../../features/settings-security/security-settings-page'), 'SecuritySettingsPage');
export const MembersSettingsPage = onDemand(() => import('../../features/settings-members/members-settings-page'), 'MembersSettingsPage');
export const AuditLogPage = onDemand(() => import('../../features/settings-audit-log/audit-log-page'), 'AuditLogPage');
export const TimeOffPage = onDemand(() => import('../../features/time-off/time-off-page'), 'TimeOffPage');
export const RateCardsPage = onDemand(() => import('../../features/rate-cards/rate-cards-page'), 'RateCardsPage');
export const AgentsPage = onDemand(() => import('../../features/agents/agents-page'), 'AgentsPage');
export const TeamsPage = onDemand(() => import('../../features/team-workflows/teams-page'), 'TeamsPage');
export const TeamPage = onDemand(() => import('../../features/team-workflows/team-page'), 'TeamPage');
export const OnboardingPage = onDemand(() => import('../../features/onboarding/onboarding-page'), 'OnboardingPage');
export const SkillsSettingsPage = onDemand(() => import('../../features/skills/skills-settings-page'), 'SkillsSettingsPage');
export const MemberProfilePage = onDemand(() => import('../../features/member-profile/member-profile-page'), 'MemberProfilePage');
export const ConnectorsSettingsPage = onDemand(() => import('../../features/settings-connectors/connectors-settings-page'), 'ConnectorsSettingsPage');
export const PlanSettingsPage = onDemand(() => import('../../features/settings-plan/plan-settings-page'), 'PlanSettingsPage');
export const PrivacyPage = onDemand(() => import('../../features/settings-reference/privacy-page'), 'PrivacyPage');
export const LegalPage = onDemand(() => import('../../features/settings-reference/legal-page'), 'LegalPage');
export const DangerZonePage = onDemand(() => import('../../features/settings-danger/danger-zone-page'), 'DangerZonePage');
export const TagsPage = onDemand(() => import('../../features/tags/tags-page'), 'TagsPage');
export const ClientsPage = onDemand(() => import('../../features/clients/clients-page'), 'ClientsPage');
export const MentionsPage = onDemand(() => import('../../features/mentions/mentions-page'), 'MentionsPage');

/**
 * The nested modules a first address needs, fetched together as the client starts rather than each after the
 * one around it has loaded: a document opened from a link waits for one round of downloads, not three.
 */
const FIRST_PAGE_MODULES: ReadonlyArray<[address: RegExp, loads: ReadonlyArray<() => Promise<unknown>>]> = [
  [/^\/w\/[^/]+\/documents\/[^/]+/, [loadAppLayout, loadDocumentsLayout, loadDocumentDetail]],
  [/^\/w\/[^/]+\/?$/, [loadAppLayout, loadHomePage]],
];

export function preloadFirstPage(pathname: string): void {
  const entry = FIRST_PAGE_MODULES.find(([address]) => address.test(pathname));
  for (const load of entry?.[1] ?? []) void load().catch(() => undefined);
}

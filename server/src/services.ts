import type { FastifyBaseLogger } from 'fastify';
import path from 'node:path';
import type { ServerConfig } from './infra/config.js';
import { type Clock, isoAt } from './infra/clock.js';
import type { Db } from './infra/database.js';
import { RateLimiter } from './infra/rate-limiter.js';
import { inlineReads, ReadWorkers } from './read-workers.js';
import { DataKey, Sealer } from './infra/server-key.js';
import { PrivateRecordAudit } from './areas/audit/private-record-audit.js';
import { SkillsRepository } from './areas/skills/skills-repository.js';
import { SkillsService } from './areas/skills/skills-service.js';
import { JobRunner } from './infra/jobs.js';
import { Scheduler } from './infra/scheduler.js';
import { UsersRepository } from './areas/accounts/users-repository.js';
import { AuthService, type SignInLimits } from './areas/auth/auth-service.js';
import { ChallengesRepository } from './areas/auth/challenges-repository.js';
import { SignInFailuresRepository } from './areas/auth/sign-in-failures-repository.js';
import { TokensRepository } from './areas/auth/tokens-repository.js';
import { InvitesRepository } from './areas/invites/invites-repository.js';
import { InvitesService } from './areas/invites/invites-service.js';
import { type Mailer, OutboxMailer, SmtpMailer } from './areas/mail/mailer.js';
import { OutboxRepository } from './areas/mail/outbox-repository.js';
import { type PlateItemRow, PlateRepository } from './areas/plate/plate-repository.js';
import { PlateService } from './areas/plate/plate-service.js';
import { PlatePlanningRepository } from './areas/plate/plate-planning-repository.js';
import { PlatePlanningService } from './areas/plate/plate-planning-service.js';
import { SetupRepository } from './areas/onboarding/setup-repository.js';
import { SetupService } from './areas/onboarding/setup-service.js';
import { DayRepository } from './areas/today/day-repository.js';
import { DayService } from './areas/today/day-service.js';
import { buildEntityBlocks } from './areas/entity-blocks/entity-blocks.js';
import { HintsRepository } from './areas/accounts/hints-repository.js';
import { buildDocuments } from './areas/documents/documents.js';
import { PresenceRepository } from './areas/presence/presence-repository.js';
import { INFER_CONTEXT_JOB, type InferContextPayload, InferenceService } from './areas/sessions/inference-service.js';
import { type SessionRow, SessionsRepository } from './areas/sessions/sessions-repository.js';
import { SessionsService } from './areas/sessions/sessions-service.js';
import { SessionCorrectionsRepository } from './areas/sessions/session-corrections-repository.js';
import { SessionCorrectionsService } from './areas/sessions/session-corrections-service.js';
import { DayTimelineService } from './areas/reports/day-timeline-service.js';
import { ReportsRepository } from './areas/reports/reports-repository.js';
import { ReportsService } from './areas/reports/reports-service.js';
import { SessionCompaction } from './areas/reports/session-compaction.js';
import { GoalsRepository } from './areas/work-items/goals-repository.js';
import { ProjectsRepository } from './areas/work-items/projects-repository.js';
import { ClientsRepository } from './areas/clients/clients-repository.js';
import { TagsRepository } from './areas/tags/tags-repository.js';
import { TasksRepository } from './areas/work-items/tasks-repository.js';
import { TaskActivityRepository } from './areas/work-items/task-activity-repository.js';
import { TaskRelationshipsRepository } from './areas/work-items/task-relationships-repository.js';
import { TeamsRepository } from './areas/teams/teams-repository.js';
import { WorkspaceService } from './areas/workspaces/workspace-service.js';
import { WorkspacesRepository } from './areas/workspaces/workspaces-repository.js';
import { FeedbackRepository } from './areas/feedback/feedback-repository.js';
import { SearchRepository } from './areas/search/search-repository.js';
import { SearchService } from './areas/search/search-service.js';
import { SearchEmbeddings } from './areas/search/search-embeddings.js';
import { SuggestionsRepository } from './areas/sessions/suggestions-repository.js';
import { TeamRepository } from './areas/team/team-repository.js';
import { DndRepository } from './areas/focus/dnd-repository.js';
import { FocusRepository } from './areas/focus/focus-repository.js';
import { FocusService } from './areas/focus/focus-service.js';
import { InsightsRepository } from './areas/insights/insights-repository.js';
import { InsightsService } from './areas/insights/insights-service.js';
import { NotificationHub } from './areas/notifications/notification-hub.js';
import { NotificationsRepository } from './areas/notifications/notifications-repository.js';
import { NotificationsService } from './areas/notifications/notifications-service.js';
import { PreferencesRepository } from './areas/notifications/preferences-repository.js';
import { StreamTickets } from './areas/notifications/stream-tickets.js';
import { RemindersRepository } from './areas/reminders/reminders-repository.js';
import { RemindersService } from './areas/reminders/reminders-service.js';
import { SessionTimesRepository } from './areas/sessions/session-times-repository.js';
import { SessionTimesService } from './areas/sessions/session-times-service.js';
import { AccountMergeService } from './areas/accounts/account-merge-service.js';
import { ImagesRepository } from './areas/accounts/images-repository.js';
import { AuditRepository } from './areas/audit/audit-repository.js';
import { ApiTokensRepository } from './areas/security/api-tokens-repository.js';
import { MfaRepository } from './areas/security/mfa-repository.js';
import { MfaService } from './areas/security/mfa-service.js';
import { SecurityService } from './areas/security/security-service.js';
import { MembersService } from './areas/team/members-service.js';
import { AssistantDataRepository } from './areas/assistant/assistant-data-repository.js';
import { AssistantService } from './areas/assistant/assistant-service.js';
import { ConversationsRepository } from './areas/assistant/conversations-repository.js';
import { InferenceRepository } from './areas/inference/inference-repository.js';
import { InferenceInsightsService } from './areas/inference/inference-service.js';
import { AbsencesRepository } from './areas/time-off/absences-repository.js';
import { TimeOffService } from './areas/time-off/time-off-service.js';
import { RateCardsRepository } from './areas/rates/rate-cards-repository.js';
import { RateCardsService } from './areas/rates/rate-cards-service.js';
import { WorkflowsRepository } from './areas/workflows/workflows-repository.js';
import { WorkflowsService } from './areas/workflows/workflows-service.js';
import { WorkflowTransitionsRepository } from './areas/workflows/workflow-transitions-repository.js';
import { WorkflowTransitionsService } from './areas/workflows/workflow-transitions-service.js';
import { WorkItemSessionsRepository } from './areas/team/work-item-sessions-repository.js';
import { WorkItemSessionsService } from './areas/team/work-item-sessions-service.js';
import { TeamGoalNotifier, TeamNotificationAudiencesRepository } from './areas/teams/team-goal-notifications.js';
import { AgentsRepository } from './areas/agents/agents-repository.js';
import { AgentsService } from './areas/agents/agents-service.js';
import { WorkspaceLifecycleService } from './areas/workspaces/workspace-lifecycle-service.js';
import { MemberProfileService } from './areas/team/member-profile-service.js';
import { MemberProfileRepository } from './areas/team/member-profile-repository.js';
import { ModelUsageRepository } from './areas/assistant/model-usage-repository.js';
import { buildOperatorConsole } from './areas/operator-console/operator-console.js';

const HOUR_MS = 60 * 60 * 1000;
const DAY_MS = 24 * HOUR_MS;

/** Limits on what one member, user or workspace may cause; past one, the call answers RATE_LIMITED. */
export interface Quotas {
  invitesByMember: RateLimiter;
  invitesByWorkspace: RateLimiter;
  inviteResendRequestsByUser: RateLimiter;
  ownWorkspacesByUser: RateLimiter;
  mergeCodesByUser: RateLimiter;
}

/** Locally delivered mail is kept a day: long enough to read it. */
const OUTBOX_RETENTION_MS = 24 * 60 * 60 * 1000;

/** Everything the routes use, built once per app in a fixed order: infrastructure, repositories, services. */
export type Services = ReturnType<typeof buildServices>;

export interface ServiceInputs {
  config: ServerConfig;
  clock: Clock;
  db: Db;
  log: FastifyBaseLogger;
  print: (line: string) => void;
}

export function buildServices({ config, clock, db, log, print }: ServiceInputs) {
  const scheduler = new Scheduler(log);
  const jobs = new JobRunner(db, clock, log);
  const windowMs = config.rateLimitWindowSeconds * 1000;
  const perWindow = config.codeRequestsPerWindow;
  const signInLimits: SignInLimits = {
    // One requester may ask for several people (a shared office), but not without bound.
    codeRequestsByRequester: new RateLimiter(db, clock, 'code-requests-by-requester', perWindow * 10, windowMs),
    codeRequestsByAddressAndRequester: new RateLimiter(db, clock, 'code-requests-by-address-and-requester', perWindow, windowMs),
    // Several requesters together may not flood one mailbox.
    codeRequestsByAddress: new RateLimiter(db, clock, 'code-requests-by-address', perWindow * 4, windowMs),
    codeChecksByRequester: new RateLimiter(db, clock, 'code-checks-by-requester', perWindow * 10, windowMs),
  };

  // What one user or workspace may cause per window: mail to others and new workspaces.
  const quotas: Quotas = {
    invitesByMember: new RateLimiter(db, clock, 'invites-by-member', 20, HOUR_MS),
    invitesByWorkspace: new RateLimiter(db, clock, 'invites-by-workspace', 100, DAY_MS),
    inviteResendRequestsByUser: new RateLimiter(db, clock, 'invite-resend-requests-by-user', 3, DAY_MS),
    ownWorkspacesByUser: new RateLimiter(db, clock, 'own-workspaces-by-user', 3, DAY_MS),
    mergeCodesByUser: new RateLimiter(db, clock, 'merge-codes-by-user', 5, HOUR_MS),
  };

  const outbox = new OutboxRepository(db);
  const mailer: Mailer = config.smtp ? new SmtpMailer(config.smtp) : new OutboxMailer(outbox, clock, print);

  const users = new UsersRepository(db);
  const workspaces = new WorkspacesRepository(db);
  const challenges = new ChallengesRepository(db);
  const tokens = new TokensRepository(db);
  const failures = new SignInFailuresRepository(db);
  const invites = new InvitesRepository(db);
  const sessions = new SessionsRepository(db);
  const plate = new PlateRepository(db);
  const tasks = new TasksRepository(db);
  const goals = new GoalsRepository(db);
  const projects = new ProjectsRepository(db);
  const clients = new ClientsRepository(db);
  const tags = new TagsRepository(db);
  const presence = new PresenceRepository(db);
  const teams = new TeamsRepository(db);
  const taskRelationships = new TaskRelationshipsRepository(db);
  const taskActivity = new TaskActivityRepository(db);
  const search = new SearchRepository(db);
  const sessionSuggestions = new SuggestionsRepository(db);
  const team = new TeamRepository(db);
  const hints = new HintsRepository(db);
  const feedback = new FeedbackRepository(db);

  const audit = new AuditRepository(db);
  const images = new ImagesRepository(db);
  const serverKey = new DataKey(path.join(config.dataDir, 'keys', 'server.key'), config.serverSecretKey);
  const mfa = new MfaRepository(db, new Sealer(serverKey, 'mfa-secrets'));
  mfa.sealClearSecrets();
  const apiTokens = new ApiTokensRepository(db);
  const workspaceService = new WorkspaceService(workspaces, audit, db);
  const workspaceLifecycleService = new WorkspaceLifecycleService({ db, clock, workspaces, users, audit, mailer });
  const mfaService = new MfaService({ db, clock, mfa, audit });
  const securityService = new SecurityService({ db, clock, tokens, apiTokens, audit });
  const membersService = new MembersService({ db, clock, workspaces, audit });
  const accountMergeService = new AccountMergeService({ db, clock, users, mailer, audit, requestsByUser: quotas.mergeCodesByUser });
  const authService = new AuthService({
    db, config, clock, users, workspaces, workspaceService, invites, challenges, tokens, failures, mailer, limits: signInLimits,
    mfa, mfaService, apiTokens, audit,
  });
  const invitesService = new InvitesService({ db, config, clock, invites, workspaces, mailer, audit, quotas });
  const inferenceService = new InferenceService(sessions, clock);
  const inferenceInsightsService = new InferenceInsightsService({ clock, sessions, inferences: new InferenceRepository(db) });
  jobs.handle(INFER_CONTEXT_JOB, (payload) => {
    const { workspace_id, session_id } = payload as InferContextPayload;
    inferenceService.runJob({ workspace_id, session_id });
    // What the exact rule could not fill waits as a guess for the user to confirm.
    inferenceInsightsService.guessForSession(workspace_id, session_id);
  });
  const absences = new AbsencesRepository(db);
  const timeOffService = new TimeOffService({ clock, absences, workspaces });
  const rateCardsService = new RateCardsService({ db, clock, rates: new RateCardsRepository(db), users, workspaces });
  const sessionAudit = new PrivateRecordAudit<SessionRow>(audit, {
    entityType: 'session', idOf: (row) => row.session_id, labelField: 'intent_text', textFields: ['intent_text', 'closing_note', 'description', 'user_tags_json'],
  });
  const plateAudit = new PrivateRecordAudit<PlateItemRow>(audit, {
    entityType: 'plate_item', idOf: (row) => row.plate_item_id, labelField: 'title', textFields: ['title', 'description'],
  });
  const workflows = new WorkflowsRepository(db);
  const workflowsService = new WorkflowsService({ clock, teams, workflows });
  const workflowTransitionsService = new WorkflowTransitionsService({ teams, workflows, transitions: new WorkflowTransitionsRepository(db) });
  const sessionsService = new SessionsService({
    db, clock, sessions, plate, tasks, goals, projects, jobs, inferenceDelayMs: config.inferenceDelayMs, rates: rateCardsService, audit: sessionAudit,
  });
  const plateService = new PlateService({ db, clock, plate, tasks, goals, projects, sessions, users, audit: plateAudit });
  const platePlanningService = new PlatePlanningService({ db, clock, plate, planning: new PlatePlanningRepository(db), plateService });
  const dayService = new DayService({ clock, users, day: new DayRepository(db) });
  const entityBlocks = buildEntityBlocks({
    db, clock, dataDir: config.dataDir, dataKey: serverKey,
    // Called per request, by which time the notifications service below exists.
    notify: (actorId, type, payload) => void notificationsService.notify(actorId, type, payload),
  });
  const skillsService = new SkillsService({ clock, skills: new SkillsRepository(db), directory: entityBlocks.entityDirectory });
  const documentsArea = buildDocuments({ db, clock, scheduler, audit });
  const setupService = new SetupService({ db, clock, setup: new SetupRepository(db), goals, projects, invitesService });
  const languageModel = config.languageModel;
  const modelUsage = new ModelUsageRepository(db);
  const searchEmbeddings = languageModel?.embeddingModel
    ? new SearchEmbeddings(db, { ...languageModel, embeddingModel: languageModel.embeddingModel }, { clock, modelUsage })
    : null;
  searchEmbeddings?.schedule(jobs, scheduler);
  const searchService = new SearchService(search, searchEmbeddings, log);

  const notifications = new NotificationsRepository(db);
  const notificationPreferences = new PreferencesRepository(db);
  const dnd = new DndRepository(db);
  const focus = new FocusRepository(db);
  const reminders = new RemindersRepository(db);
  const insights = new InsightsRepository(db);
  const notificationHub = new NotificationHub();
  const streamTickets = new StreamTickets(clock);
  const notificationsService = new NotificationsService({ clock, notifications, preferences: notificationPreferences, dnd, hub: notificationHub });
  const teamGoalNotifier = new TeamGoalNotifier({
    teams, audiences: new TeamNotificationAudiencesRepository(db), notify: (actorId, type, payload) => void notificationsService.notify(actorId, type, payload),
  });
  const agentsService = new AgentsService({ clock, agents: new AgentsRepository(db), tokens, notifications: notificationsService });
  const remindersService = new RemindersService({ db, clock, reminders, jobs, sessions, tasks, plate, notifications: notificationsService });
  const focusService = new FocusService({ db, clock, focus, dnd, sessions, plate });
  const sessionTimesService = new SessionTimesService({ db, clock, sessions, times: new SessionTimesRepository(db), audit: sessionAudit });
  const insightsService = new InsightsService({ clock, insights });
  const reportsService = new ReportsService({ clock, reports: new ReportsRepository(db), users, workspaces, absences, teams });
  const dayTimelineService = new DayTimelineService({ db, clock, sessions, users, workspaces });
  const memberProfileService = new MemberProfileService({ clock, users, workspaces, plateService, dayTimelineService, profiles: new MemberProfileRepository(db) });
  const workItemSessionsService = new WorkItemSessionsService({ tasks, projects, sessions: new WorkItemSessionsRepository(db) });
  const sessionCorrectionsService = new SessionCorrectionsService({ db, clock, sessions, corrections: new SessionCorrectionsRepository(db), audit: sessionAudit });
  const assistantLimits = {
    askLimiter: new RateLimiter(db, clock, 'ask-messages-by-actor', 60, HOUR_MS),
    feedbackLimiter: new RateLimiter(db, clock, 'ask-feedback-by-actor', 10, HOUR_MS),
  };
  const assistantService = new AssistantService({
    db, clock, log, users, tasks, taskActivity, ...assistantLimits,
    conversations: new ConversationsRepository(db),
    tools: { data: new AssistantDataRepository(db), reports: new ReportsRepository(db) },
    languageModel: config.languageModel,
    modelUsage,
  });
  const operatorConsole = buildOperatorConsole({ db, clock, config, log, users, searchEmbeddings, modelUsage });

  const purgeExpired = () => {
    authService.purgeExpired();
    outbox.purgeBefore(isoAt(clock.now() - OUTBOX_RETENTION_MS));
    // Feedback sends only count for an hour.
    feedback.pruneSendsBefore(isoAt(clock.now() - HOUR_MS));
    streamTickets.prune();
    documentsArea.documentTickets.prune();
    operatorConsole.purgeExpiredOperatorRecords();
    const deleted = workspaceLifecycleService.deleteDue();
    if (deleted > 0) log.info({ workspaces: deleted }, 'deleted workspaces whose scheduled deletion came due');
  };
  // Sessions past their workspace's retention window are folded into daily numbers at start and then daily.
  const sessionCompaction = new SessionCompaction({ db, clock });
  sessionCompaction.run();
  scheduler.every('compact-old-sessions', DAY_MS, () => void sessionCompaction.run());
  // Expired records and old mail go at start too, so a server that never runs an hour still purges them.
  purgeExpired();
  scheduler.every('purge-expired-records', HOUR_MS, purgeExpired);
  scheduler.every('prune-rate-limits', windowMs, () => {
    for (const limiter of [...Object.values(signInLimits), ...Object.values(quotas), ...Object.values(assistantLimits)]) limiter.prune();
  });

  // The large listings run beside the request thread, on read-only connections of their own.
  const reads = config.readWorkers > 0 ? new ReadWorkers(config.databaseFile, config.readWorkers, log) : inlineReads(db);

  return {
    config, clock, db, scheduler, jobs, mailer, quotas, reads,
    outbox, users, workspaces, tokens, invites, sessions, plate, tasks, goals, projects, presence,
    teams, taskRelationships, taskActivity,
    workspaceService, authService, invitesService, sessionsService, plateService, purgeExpired,
    platePlanningService, dayService, setupService, ...entityBlocks,
    search, searchService, searchEmbeddings, sessionSuggestions, team, feedback, hints,
    notifications, notificationPreferences, notificationHub, streamTickets, notificationsService,
    reminders, remindersService, focusService, sessionTimesService, insightsService,
    sessionCorrectionsService, reportsService, dayTimelineService,
    audit, images, mfaService, securityService, membersService, accountMergeService,
    assistantService, inferenceInsightsService,
    timeOffService, rateCardsService, workflowsService, agentsService, skillsService,
    workspaceLifecycleService, memberProfileService,
    workflowTransitionsService, teamGoalNotifier, workItemSessionsService,
    ...documentsArea,
    clients, tags,
    operatorConsole,
  };
}

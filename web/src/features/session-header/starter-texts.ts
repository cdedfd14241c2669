// The idle header's example intents and the starter templates offered by persona.

export const EXAMPLE_INTENTS = [
  'Reviewing the onboarding copy',
  'Fixing the flaky export job',
  'Planning next quarter’s goals',
  'Writing the weekly update',
  'Answering support tickets',
  'Drafting the launch announcement',
  'Pairing on the search bug',
  'Preparing the board deck',
  'Sketching the new settings page',
  'Reading through the contract',
  'Cleaning up the backlog',
  'Interviewing a design candidate',
  'Refactoring the billing module',
  'Updating the pricing page',
  'Reviewing pull requests',
  'Outlining the research plan',
  'Calling the new client',
  'Triaging incoming bugs',
  'Writing release notes',
  'Tuning the database indexes',
  'Mapping the customer journey',
  'Preparing for the sprint demo',
  'Editing the blog post',
  'Reconciling last month’s invoices',
  'Catching up on team messages',
] as const;

const TEMPLATES: Record<string, readonly string[]> = {
  product: ['Write a product spec', 'Review user feedback', 'Prioritise the roadmap', 'Plan the next sprint', 'Customer interview', 'Review designs'],
  legal: ['Review a contract', 'Draft an agreement', 'Research a regulation', 'Answer a legal question', 'Prepare a filing', 'Client call'],
  client_services: ['Client check-in', 'Prepare a status report', 'Answer client questions', 'Plan the client workshop', 'Review deliverables', 'Update the project plan'],
  sales: ['Prospecting calls', 'Follow up with leads', 'Prepare a demo', 'Update the pipeline', 'Write a proposal', 'Negotiate a renewal'],
  marketing: ['Write a blog post', 'Plan the campaign', 'Review analytics', 'Draft the newsletter', 'Social media posts', 'Update the website copy'],
  default: ['Code review', 'Fix a bug', 'Write documentation', 'Plan the day', 'Team meeting', 'Deep work on a feature'],
};

/** Six starter templates for the user's persona ("software", "other" and none take the default set). */
export function starterTemplates(persona: string | null): readonly string[] {
  return (persona && TEMPLATES[persona]) || TEMPLATES.default!;
}

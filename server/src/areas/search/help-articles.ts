import { queryWords } from './search-text.js';

export interface HelpArticle {
  id: string;
  title: string;
  description: string;
  /** The in-app page the article is about. */
  href: string;
}

/** How Zobrin works, in short: what the search page finds under "Help". */
export const HELP_ARTICLES: HelpArticle[] = [
  { id: 'start-session', title: 'Start a work session', description: 'Type what you are working on in the header and press Enter; the timer starts and Zobrin links it to your goals when it can.', href: '/sessions' },
  { id: 'plate', title: 'Plan your day with the plate', description: 'The plate is your short list for today: add notes, tasks or goals and start a session from any of them.', href: '/' },
  { id: 'goals', title: 'Goals and key results', description: 'Goals give sessions a purpose; time linked to a goal counts as intentional work in reports.', href: '/goals' },
  { id: 'projects', title: 'Projects', description: 'Group tasks and sessions by project to see where the time went.', href: '/projects' },
  { id: 'reports', title: 'Read your time reports', description: 'Reports sum closed sessions by goal, project, tag or day.', href: '/reports' },
  { id: 'ask', title: 'Ask Zobrin about your work', description: 'Ask how much time you spent on something, what is on your plate or who knows a topic; answers come from your own data.', href: '/?ask=1' },
  { id: 'tags', title: 'Tag sessions with #hashtags', description: 'Write #tags in a session’s intent to group work across projects.', href: '/tags' },
  { id: 'intelligence', title: 'Review inferred links', description: 'Zobrin guesses projects, goals and threads for your sessions; confirm or correct them on the Intelligence page.', href: '/inference' },
];

/** Articles whose title words start with every word of the query. */
export function matchHelp(text: string, limit: number): HelpArticle[] {
  const words = queryWords(text);
  if (words.length === 0) return [];
  return HELP_ARTICLES.filter((article) => {
    const titleWords = queryWords(`${article.title} ${article.description}`);
    return words.every((word) => titleWords.some((titleWord) => titleWord.startsWith(word)));
  }).slice(0, limit);
}

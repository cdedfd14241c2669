import ReactMarkdown, { type Components } from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { WorkspaceLink } from '../../core/routing/workspace-link';

export interface Reference {
  token: string;
  entity_type: string;
  entity_id: string;
  label: string;
}

const PAGES: Record<string, (id: string) => string> = {
  session: (id) => `/sessions/${id}`,
  task: (id) => `/tasks/${id}`,
  goal: (id) => `/goals?goal=${id}`,
  project: (id) => `/projects?selected=${id}`,
};

/** Escapes what Markdown would read as syntax inside a link label. */
const escapeLabel = (label: string) => label.replace(/[\\[\]*_`<>]/g, (char) => `\\${char}`);

/** The text with each resolved reference ("#G:id") turned into a Markdown link to its page. */
export function withReferenceLinks(content: string, references: Reference[]): string {
  let text = content;
  for (const reference of references) {
    const page = PAGES[reference.entity_type];
    if (page) text = text.split(reference.token).join(`[${escapeLabel(reference.label)}](${page(encodeURIComponent(reference.entity_id))})`);
  }
  return text;
}

const components: Components = {
  a: ({ href, children }) =>
    href?.startsWith('/') ? (
      <WorkspaceLink to={href}>{children}</WorkspaceLink>
    ) : (
      <a href={href} target="_blank" rel="noopener noreferrer">
        {children}
      </a>
    ),
};

/** Comment Markdown (GitHub flavour). Raw HTML is never rendered; unsafe link schemes are dropped. */
export function MarkdownContent({ content, references = [] }: { content: string; references?: Reference[] }) {
  return (
    <div className="markdown-content">
      <ReactMarkdown remarkPlugins={[remarkGfm]} skipHtml components={components}>
        {withReferenceLinks(content, references)}
      </ReactMarkdown>
    </div>
  );
}

import type { ReactNode } from 'react';
import Markdown from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { EntityAddressLink } from '../../core/routing/entity-address-link';

// react-markdown strips javascript: and other unsafe addresses; zobrin: is ours and is kept.
const keepSafeAddress = (url: string) => (/^(https?:|mailto:|zobrin:)/i.test(url) || url.startsWith('/') || url.startsWith('#') ? url : '');

const components = {
  a: ({ href, children }: { href?: string; children?: ReactNode }) =>
    href ? <EntityAddressLink href={href}>{children}</EntityAddressLink> : <span>{children}</span>,
};

/** An answer's text as Markdown with tables; raw HTML is never rendered, zobrin:// links become in-app chips. */
export function AnswerMarkdown({ text }: { text: string }) {
  return (
    <div className="ask-markdown">
      <Markdown remarkPlugins={[remarkGfm]} skipHtml urlTransform={keepSafeAddress} components={components}>
        {text}
      </Markdown>
    </div>
  );
}

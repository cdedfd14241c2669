import { render, screen } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router';
import { describe, expect, it } from 'vitest';
import { MarkdownContent, withReferenceLinks } from './markdown-content';

const renderMarkdown = (content: string, references = []) =>
  render(
    <MemoryRouter initialEntries={['/w/acme']}>
      <Routes>
        <Route path="/w/:slug" element={<MarkdownContent content={content} references={references} />} />
      </Routes>
    </MemoryRouter>,
  );

describe('MarkdownContent', () => {
  it('renders GitHub-flavoured Markdown', () => {
    const { container } = renderMarkdown('**bold** and ~~gone~~\n\n- [x] done');
    expect(container.querySelector('strong')).toHaveTextContent('bold');
    expect(container.querySelector('del')).toHaveTextContent('gone');
    expect(container.querySelector('input[type="checkbox"]')).toBeChecked();
  });

  it('never renders hostile HTML or script links', () => {
    const hostile = '<img src=x onerror="window.__pwned=1"><script>window.__pwned=2</script><iframe src="https://evil.example"></iframe>\n\n[click](javascript:alert(1)) <a href="javascript:alert(2)">raw</a>';
    const { container } = renderMarkdown(hostile);
    expect(container.querySelector('img, script, iframe')).toBeNull();
    for (const link of container.querySelectorAll('a')) expect(link.getAttribute('href') ?? '').not.toMatch(/^javascript:/i);
    expect((window as unknown as { __pwned?: number }).__pwned).toBeUndefined();
  });

  it('links resolved references to their pages inside the workspace', () => {
    renderMarkdown('See #G:gol_1', [{ token: '#G:gol_1', entity_type: 'goal', entity_id: 'gol_1', label: 'Launch [beta]' }] as never);
    expect(screen.getByRole('link', { name: 'Launch [beta]' })).toHaveAttribute('href', '/w/acme/goals?goal=gol_1');
  });

  it('leaves unresolved references as text', () => {
    expect(withReferenceLinks('See #T:tsk_9', [])).toBe('See #T:tsk_9');
  });
});

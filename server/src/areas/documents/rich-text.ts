import * as Y from 'yjs';

/** The shared XML fragment the editors bind their text to. */
export const TEXT_FRAGMENT = 'default';

/** A rich-text tree node as the editor stores it (ProseMirror's JSON form). */
export interface RichNode {
  type: string;
  attrs?: Record<string, unknown>;
  content?: RichNode[];
  text?: string;
  marks?: { type: string; attrs?: Record<string, unknown> }[];
}

export const EMPTY_CONTENT: RichNode = { type: 'doc', content: [] };

type Attributes = Record<string, unknown>;

// The editor binding stores marks as text attributes named after the mark; overlapping marks of one type get
// a "--" suffix, which is not part of the mark's name.
const markName = (attribute: string) => attribute.replace(/--.*$/, '');

function textNodes(text: Y.XmlText): RichNode[] {
  return (text.toDelta() as { insert: unknown; attributes?: Attributes }[])
    .filter((op): op is { insert: string; attributes?: Attributes } => typeof op.insert === 'string' && op.insert !== '')
    .map((op) => {
      const marks = Object.entries(op.attributes ?? {}).map(([name, attrs]) =>
        attrs && typeof attrs === 'object' && Object.keys(attrs).length > 0 ? { type: markName(name), attrs: attrs as Attributes } : { type: markName(name) },
      );
      return marks.length > 0 ? { type: 'text', text: op.insert, marks } : { type: 'text', text: op.insert };
    });
}

function childNodes(parent: Y.XmlFragment | Y.XmlElement): RichNode[] {
  const nodes: RichNode[] = [];
  for (const child of parent.toArray()) {
    if (child instanceof Y.XmlText) nodes.push(...textNodes(child));
    else if (child instanceof Y.XmlElement) nodes.push(elementNode(child));
  }
  return nodes;
}

function elementNode(element: Y.XmlElement): RichNode {
  const node: RichNode = { type: element.nodeName };
  const attrs = element.getAttributes() as Attributes;
  if (Object.keys(attrs).length > 0) node.attrs = attrs;
  const content = childNodes(element);
  if (content.length > 0) node.content = content;
  return node;
}

/** The shared text as the editor's JSON tree. */
export function fragmentToContent(doc: Y.Doc): RichNode {
  return { type: 'doc', content: childNodes(doc.getXmlFragment(TEXT_FRAGMENT)) };
}

function fill(parent: Y.XmlFragment | Y.XmlElement, nodes: RichNode[]): void {
  let index = 0;
  let run: { insert: string; attributes?: Attributes }[] = [];
  const flushText = () => {
    if (run.length === 0) return;
    const text = new Y.XmlText();
    parent.insert(index, [text]);
    index += 1;
    text.applyDelta(run);
    run = [];
  };
  for (const node of nodes) {
    if (node.type === 'text') {
      if (!node.text) continue;
      const attributes = Object.fromEntries((node.marks ?? []).map((mark) => [mark.type, mark.attrs ?? {}]));
      run.push(Object.keys(attributes).length > 0 ? { insert: node.text, attributes } : { insert: node.text });
      continue;
    }
    flushText();
    const element = new Y.XmlElement(node.type);
    parent.insert(index, [element]);
    index += 1;
    for (const [key, value] of Object.entries(node.attrs ?? {})) {
      if (value !== null && value !== undefined) element.setAttribute(key, value as string);
    }
    fill(element, node.content ?? []);
  }
  flushText();
}

/** Replaces the whole shared text with the given tree, as one change. */
export function replaceFragment(doc: Y.Doc, content: RichNode, origin: unknown): void {
  doc.transact(() => {
    const fragment = doc.getXmlFragment(TEXT_FRAGMENT);
    if (fragment.length > 0) fragment.delete(0, fragment.length);
    fill(fragment, content.content ?? []);
  }, origin);
}

const LINE_BREAKS = new Set(['hardBreak', 'hard_break']);

/** Plain text of a tree: one line per text block, hard breaks kept as new lines. */
export function plainText(content: RichNode): string {
  const lines: string[] = [];
  const walk = (node: RichNode) => {
    const children = node.content ?? [];
    if (children.some((child) => child.type === 'text' || LINE_BREAKS.has(child.type))) {
      lines.push(children.map((child) => (child.type === 'text' ? (child.text ?? '') : LINE_BREAKS.has(child.type) ? '\n' : '')).join(''));
      return;
    }
    if (children.length === 0 && node.type !== 'doc') {
      if (node.type === 'paragraph' || node.type === 'heading') lines.push('');
      return;
    }
    children.forEach(walk);
  };
  walk(content);
  return lines.join('\n').replace(/\n+$/, '');
}

export function wordCount(text: string): number {
  const words = text.trim().split(/\s+/);
  return words[0] === '' ? 0 : words.length;
}

/** A tree read from outside input: an object with a type, nested content and text only where they belong. */
export function isRichNode(value: unknown, depth = 0): value is RichNode {
  if (depth > 60 || !value || typeof value !== 'object' || Array.isArray(value)) return false;
  const node = value as RichNode;
  if (typeof node.type !== 'string' || node.type === '' || node.type.length > 60) return false;
  if (node.text !== undefined && typeof node.text !== 'string') return false;
  if (node.attrs !== undefined && (typeof node.attrs !== 'object' || node.attrs === null || Array.isArray(node.attrs))) return false;
  if (node.marks !== undefined && (!Array.isArray(node.marks) || !node.marks.every((mark) => mark && typeof mark.type === 'string'))) return false;
  return node.content === undefined || (Array.isArray(node.content) && node.content.every((child) => isRichNode(child, depth + 1)));
}

import { Extension } from '@tiptap/core';
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type Transaction } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import type { Editor } from '@tiptap/react';

/** A commented passage: where it was when the comment was made, and the quoted text. */
export interface CommentAnchor {
  commentId: string;
  from: number;
  to: number;
  text: string;
}

type Range = { from: number; to: number };

interface AnchorState {
  anchors: CommentAnchor[];
  emphasised: string | null;
  /** Where each anchor's passage stands now (in the order of `anchors`), null where it is gone. */
  ranges: (Range | null)[];
  decorations: DecorationSet;
}

const anchorsKey = new PluginKey<AnchorState>('commentAnchors');

const nearer = (anchor: Pick<CommentAnchor, 'from'>, a: Range | null, b: Range | null) =>
  !a || (b && Math.abs(b.from - anchor.from) < Math.abs(a.from - anchor.from)) ? b : a;

/** The occurrence of the anchor's text in one text block nearest where it was quoted, or `best`. */
function nearestInTextblock(node: ProseMirrorNode, position: number, anchor: Pick<CommentAnchor, 'from' | 'text'>, best: Range | null): Range | null {
  const text = node.textBetween(0, node.content.size, undefined, '\ufffc');
  for (let index = text.indexOf(anchor.text); index >= 0; index = text.indexOf(anchor.text, index + 1)) {
    const from = position + 1 + index;
    best = nearer(anchor, best, { from, to: from + anchor.text.length });
  }
  return best;
}

/**
 * Where the quoted text stands now: the occurrence inside one text block nearest the position it was quoted
 * at (the text around it may have moved since), or null when it is gone.
 */
export function locateAnchor(doc: ProseMirrorNode, anchor: Pick<CommentAnchor, 'from' | 'text'>): Range | null {
  if (anchor.text === '') return null;
  let best: Range | null = null;
  doc.descendants((node, position) => {
    if (node.isTextblock) best = nearestInTextblock(node, position, anchor, best);
    return !node.isTextblock;
  });
  return best;
}

/** The parts of the new document a transaction wrote. */
function changedRanges(transaction: Transaction): Range[] {
  const ranges: Range[] = [];
  transaction.mapping.maps.forEach((map, index) => {
    const later = transaction.mapping.slice(index + 1);
    map.forEach((_oldFrom, _oldTo, from, to) => ranges.push({ from: later.map(from, -1), to: later.map(to, 1) }));
  });
  return ranges;
}

/** Whether `range` still holds exactly the quoted text inside one text block. */
function stillQuotes(doc: ProseMirrorNode, range: Range, text: string): boolean {
  if (range.from < 0 || range.to > doc.content.size || range.to - range.from !== text.length) return false;
  const start = doc.resolve(range.from);
  return start.parent.isTextblock && range.to <= start.end() && doc.textBetween(range.from, range.to, undefined, '\ufffc') === text;
}

/**
 * The anchors' passages after an edit, without reading the whole document on each keystroke: a passage left
 * intact keeps its place, unless the edited blocks now hold a nearer occurrence; a passage that was edited is
 * searched for again everywhere; one that was gone can only come back in the edited blocks.
 */
function followEdit(transaction: Transaction, previous: AnchorState): (Range | null)[] {
  const { doc } = transaction;
  const edited = changedRanges(transaction);
  return previous.anchors.map((anchor, index) => {
    if (anchor.text === '') return null;
    const before = previous.ranges[index] ?? null;
    const mapped = before && { from: transaction.mapping.map(before.from, 1), to: transaction.mapping.map(before.to, -1) };
    const kept = mapped && stillQuotes(doc, mapped, anchor.text) ? mapped : null;
    if (before && !kept) return locateAnchor(doc, anchor);
    let best = kept;
    for (const range of edited) {
      doc.nodesBetween(Math.max(0, range.from), Math.min(doc.content.size, range.to), (node, position) => {
        if (node.isTextblock) best = nearestInTextblock(node, position, anchor, best);
        return !node.isTextblock;
      });
    }
    return best;
  });
}

function decorate(doc: ProseMirrorNode, anchors: CommentAnchor[], ranges: (Range | null)[], emphasised: string | null): DecorationSet {
  const decorations = anchors.flatMap((anchor, index) => {
    const range = ranges[index];
    if (!range) return [];
    const className = anchor.commentId === emphasised ? 'comment-anchor comment-anchor--emphasised' : 'comment-anchor';
    return [Decoration.inline(range.from, range.to, { class: className })];
  });
  return DecorationSet.create(doc, decorations);
}

/** The plugin that highlights the passages comments are anchored to, one of them strongly when asked. */
export function commentAnchorsPlugin(): Plugin<AnchorState> {
  return new Plugin<AnchorState>({
    key: anchorsKey,
    state: {
      init: (_config, state) => ({ anchors: [], emphasised: null, ranges: [], decorations: DecorationSet.create(state.doc, []) }),
      apply(transaction, value, _old, state) {
        const next = transaction.getMeta(anchorsKey) as Partial<Pick<AnchorState, 'anchors' | 'emphasised'>> | undefined;
        if (!next && (!transaction.docChanged || value.anchors.length === 0)) return value;
        const anchors = next?.anchors ?? value.anchors;
        const emphasised = next && 'emphasised' in next ? (next.emphasised ?? null) : value.emphasised;
        const ranges = next?.anchors ? anchors.map((anchor) => locateAnchor(state.doc, anchor)) : transaction.docChanged ? followEdit(transaction, value) : value.ranges;
        return { anchors, emphasised, ranges, decorations: decorate(state.doc, anchors, ranges, emphasised) };
      },
    },
    props: { decorations: (state) => anchorsKey.getState(state)?.decorations },
  });
}

/** Highlights the passages comments are anchored to, one of them strongly when asked. */
export const CommentAnchors = Extension.create({
  name: 'commentAnchors',
  addProseMirrorPlugins() {
    return [commentAnchorsPlugin()];
  },
});

export function showCommentAnchors(editor: Editor, anchors: CommentAnchor[]): void {
  editor.view.dispatch(editor.state.tr.setMeta(anchorsKey, { anchors }));
}

/** Scrolls to the comment's passage and emphasises it; answers false when the passage is gone. */
export function emphasiseAnchor(editor: Editor, anchor: CommentAnchor | null): boolean {
  editor.view.dispatch(editor.state.tr.setMeta(anchorsKey, { emphasised: anchor?.commentId ?? null }));
  if (!anchor) return false;
  const range = locateAnchor(editor.state.doc, anchor);
  if (!range) return false;
  editor.chain().setTextSelection(range.from).scrollIntoView().run();
  editor.view.domAtPos(range.from).node.parentElement?.scrollIntoView({ block: 'center', behavior: 'smooth' });
  return true;
}

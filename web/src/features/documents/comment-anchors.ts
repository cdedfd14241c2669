import { Extension } from '@tiptap/core';
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import type { Editor } from '@tiptap/react';

/** A commented passage: where it was when the comment was made, and the quoted text. */
export interface CommentAnchor {
  commentId: string;
  from: number;
  to: number;
  text: string;
}

interface AnchorState {
  anchors: CommentAnchor[];
  emphasised: string | null;
  decorations: DecorationSet;
}

const anchorsKey = new PluginKey<AnchorState>('commentAnchors');

/**
 * Where the quoted text stands now: the occurrence inside one text block nearest the position it was quoted
 * at (the text around it may have moved since), or null when it is gone.
 */
export function locateAnchor(doc: ProseMirrorNode, anchor: Pick<CommentAnchor, 'from' | 'text'>): { from: number; to: number } | null {
  if (anchor.text === '') return null;
  let best: { from: number; to: number } | null = null;
  doc.descendants((node, position) => {
    if (!node.isTextblock) return true;
    const text = node.textBetween(0, node.content.size, undefined, '\ufffc');
    for (let index = text.indexOf(anchor.text); index >= 0; index = text.indexOf(anchor.text, index + 1)) {
      const from = position + 1 + index;
      if (!best || Math.abs(from - anchor.from) < Math.abs(best.from - anchor.from)) best = { from, to: from + anchor.text.length };
    }
    return false;
  });
  return best;
}

function decorate(doc: ProseMirrorNode, anchors: CommentAnchor[], emphasised: string | null): DecorationSet {
  const decorations = anchors.flatMap((anchor) => {
    const range = locateAnchor(doc, anchor);
    if (!range) return [];
    const className = anchor.commentId === emphasised ? 'comment-anchor comment-anchor--emphasised' : 'comment-anchor';
    return [Decoration.inline(range.from, range.to, { class: className })];
  });
  return DecorationSet.create(doc, decorations);
}

/** Highlights the passages comments are anchored to, one of them strongly when asked. */
export const CommentAnchors = Extension.create({
  name: 'commentAnchors',
  addProseMirrorPlugins() {
    return [
      new Plugin<AnchorState>({
        key: anchorsKey,
        state: {
          init: (_config, state) => ({ anchors: [], emphasised: null, decorations: DecorationSet.create(state.doc, []) }),
          apply(transaction, value, _old, state) {
            const next = transaction.getMeta(anchorsKey) as Partial<Pick<AnchorState, 'anchors' | 'emphasised'>> | undefined;
            if (!next && !transaction.docChanged) return value;
            const anchors = next?.anchors ?? value.anchors;
            const emphasised = next && 'emphasised' in next ? (next.emphasised ?? null) : value.emphasised;
            return { anchors, emphasised, decorations: decorate(state.doc, anchors, emphasised) };
          },
        },
        props: { decorations: (state) => anchorsKey.getState(state)?.decorations },
      }),
    ];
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

import type { Editor } from '@tiptap/react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useParams } from 'react-router';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import { Badge } from '../../core/ui/badge';
import { Button, IconButton } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextArea } from '../../core/ui/field';
import { TriangleAlert, MessageSquare, MoreHorizontal, Sparkles, WifiOff } from '../../core/ui/icons';
import { Menu, MenuItem, MenuSeparator } from '../../core/ui/menu';
import { Sheet } from '../../core/ui/sheet';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { AttachmentsBlock } from '../entity-blocks/attachments-block';
import { CommentsBlock } from '../entity-blocks/comments-block';
import { LinksBlock } from '../entity-blocks/links-block';
import { type CommentAnchor, emphasiseAnchor, showCommentAnchors } from './comment-anchors';
import { documentsApi, type DocumentDetails, type DocumentRecord, type FolderRecord, type MemberOption } from './documents-api';
import { useDocumentsSection } from './documents-layout';
import { openEarlyFromAddress, takeEarlyDetails } from './early-open';
import { documentTitle } from './explorer-tree';
import { ExtractTasksDialog } from './extract-tasks-dialog';
import { FallbackSaver, type FallbackStatus } from './fallback-saver';
import { FolderChoiceDialog, type FolderChoiceMode, folderChoiceMessage } from './folder-choice-dialog';
import { offersOfflineCopy } from './offline-copy';
import { markOpenPhase } from './open-phases';
import { colourForName } from './peer-colour';
import { CollaboratorInitials, PresenceAvatars } from './presence-avatars';
import { type PresenceUser, RichTextEditor } from './rich-text-editor';
import { FallbackStatusButton, LiveStatus } from './save-status';
import { type LiveDocument, useLiveDocument } from './use-live-document';
import { VersionsPanel } from './versions-panel';
import { wordCountOf } from './word-count';

/** Offline this long, the editor saves through ordinary requests; this long, it says so in a banner. */
const FALLBACK_AFTER_MS = 5_000;
const BANNER_AFTER_MS = 10_000;
/** While live, the plain text is stored this long after the last change that altered it. */
const TEXT_STORE_DELAY_MS = 10_000;
/** Typing pauses this long before the text is read for the word count and the stored copy. */
const TEXT_READ_DELAY_MS = 300;
const OFFLINE_COPY_CHECK_MS = 500;
/** How often a page saving through requests checks whether live sync is back. */
const LIVE_PROBE_MS = 5_000;
const EMPHASIS_MS = 1_800;

/** The document as the page holds it: with its tree when it was read with it (without live sync, or a save's answer). */
type OpenDocument = DocumentDetails | DocumentRecord;

markOpenPhase('chunk');
openEarlyFromAddress(window.location.pathname);

function useElapsed(since: number | null, thresholdMs: number): boolean {
  const [reached, setReached] = useState(false);
  useEffect(() => {
    if (since === null) {
      setReached(false);
      return;
    }
    const wait = Math.max(0, since + thresholdMs - Date.now());
    const timer = window.setTimeout(() => setReached(true), wait);
    return () => window.clearTimeout(timer);
  }, [since, thresholdMs]);
  return reached;
}

/** One document: the shared editor, its live state and fallback save, versions, comments and attachments. */
export function DocumentEditorPage() {
  const { id = '' } = useParams();
  const navigate = useWorkspaceNavigate();
  const { user, accessToken } = useAuth();
  const [document, setDocument] = useState<OpenDocument | null>(null);
  const [folders, setFolders] = useState<FolderRecord[]>([]);
  const [members, setMembers] = useState<MemberOption[]>([]);
  const [generation, setGeneration] = useState(0);
  const live = Boolean(accessToken && user);
  const userName = user?.display_name || user?.email || 'Someone';
  const presenceUser = useMemo(() => ({ name: userName, color: colourForName(userName) }), [userName]);
  // The live copy is fetched while the stored record is read, so the editor starts from it as soon as both are in.
  const session = useLiveDocument(id, generation, live, presenceUser);

  // The editor is shown as soon as the document is read; folders and members fill in when they come. With live
  // sync the text arrives over the connection, so the read leaves out the tree (a long document's largest part).
  useEffect(() => {
    let current = true;
    setDocument(null);
    (live ? (takeEarlyDetails(id) ?? documentsApi.details(id)) : documentsApi.get(id)).then(
      (record) => {
        if (!current) return;
        markOpenPhase('read');
        setDocument(record);
      },
      () => current && navigate('/documents'),
    );
    documentsApi.folders().then((rows) => current && setFolders(rows), () => undefined);
    documentsApi.members().then((rows) => current && setMembers(rows), () => undefined);
    return () => {
      current = false;
    };
  }, [id, generation, navigate, live]);

  if (!document || document.document_id !== id) {
    return (
      <LoadingRegion label="Loading document">
        <div className="document-page">
          <Skeleton shape="block" height={10} />
          <Skeleton lines={8} />
        </div>
      </LoadingRegion>
    );
  }
  return (
    <DocumentEditor
      key={`${id}:${generation}`}
      document={document}
      folders={folders}
      members={members}
      live={live}
      session={session}
      presenceUser={presenceUser}
      generation={generation}
      onDocument={setDocument}
      onReload={() => setGeneration((value) => value + 1)}
    />
  );
}

type DocumentEditorProps = {
  document: OpenDocument;
  folders: FolderRecord[];
  members: MemberOption[];
  live: boolean;
  session: LiveDocument;
  presenceUser: PresenceUser;
  generation: number;
  onDocument(document: DocumentRecord): void;
  onReload(): void;
};

function DocumentEditor({ document, folders, members, live, session, presenceUser, generation, onDocument, onReload }: DocumentEditorProps) {
  const navigate = useWorkspaceNavigate();
  const { refresh: refreshExplorer } = useDocumentsSection();
  const documentId = document.document_id;
  const editorRef = useRef<Editor | null>(null);
  const [wordCount, setWordCount] = useState(document.word_count);
  const [title, setTitle] = useState(document.title === 'Untitled' ? '' : document.title);
  const [titleHidden, setTitleHidden] = useState(false);
  const titleRef = useRef<HTMLTextAreaElement>(null);
  const [fallbackStatus, setFallbackStatus] = useState<FallbackStatus>('saved');
  const [fallbackUsed, setFallbackUsed] = useState(false);
  /** The stored tree of a newer offline-saved copy on offer, or null. */
  const [offlineCopy, setOfflineCopy] = useState<object | null>(null);
  const [panel, setPanel] = useState<'versions' | 'comments' | null>(null);
  const [folderChoice, setFolderChoice] = useState<FolderChoiceMode | null>(null);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [extracting, setExtracting] = useState(false);
  const [commentRefresh, setCommentRefresh] = useState(0);
  const [highlighted, setHighlighted] = useState<string | null>(null);
  const [anchors, setAnchors] = useState<CommentAnchor[]>([]);
  const [commentDraft, setCommentDraft] = useState<{ from: number; to: number; text: string; content: string } | null>(null);

  // The connection may have been trying since before the page had the document: time offline counts from
  // when the editor is shown.
  const [shownAt] = useState(Date.now);
  const offlineSince = live && session.offlineSince !== null ? Math.max(session.offlineSince, shownAt) : null;
  const offline5s = useElapsed(offlineSince, FALLBACK_AFTER_MS);
  const offline10s = useElapsed(offlineSince, BANNER_AFTER_MS);
  const fallbackActive = !live || offline5s || fallbackUsed;

  // The fallback saver outlives renders; it reads the editor's text when it saves.
  const saver = useMemo(
    () =>
      new FallbackSaver(
        {
          save: async (body) => {
            const saved = await documentsApi.saveContent(documentId, body);
            setFallbackUsed(true);
            onDocument(saved);
          },
          readVersion: async () => (await documentsApi.details(documentId)).version,
          read: () => ({ content: editorRef.current?.getJSON() ?? { type: 'doc', content: [] }, text_content: editorRef.current?.getText() ?? '' }),
          onStatus: setFallbackStatus,
        },
        document.version,
      ),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [documentId, generation],
  );
  useEffect(() => () => void saver.flush().finally(() => saver.stop()), [saver]);

  const fallbackRef = useRef(fallbackActive);
  fallbackRef.current = fallbackActive;
  const seeding = useRef(false);
  const [editorReady, setEditorReady] = useState(false);
  // Whether the editor holds the document's text (the live copy, or the stored one it was started from): only
  // then do local changes go to the fallback saver, which would otherwise store a partial text over the whole.
  const holdsTextRef = useRef(false);
  holdsTextRef.current = session.synced || fallbackUsed;

  // Saving through requests before the live copy ever arrived: the editor starts from the stored text, read now
  // if the page has not got it (again after a while when the server does not answer either).
  const seedingNeeded = fallbackActive && !session.synced && !fallbackUsed;
  const [storedTree, setStoredTree] = useState<object | null>(() => ('content' in document ? (document.content as object) : null));
  useEffect(() => {
    if (!seedingNeeded || storedTree) return;
    let current = true;
    let retry: number | undefined;
    const read = () =>
      documentsApi.get(documentId).then(
        (record) => {
          if (!current) return;
          // The saves that follow are made against the version of the text the editor starts from.
          saver.setVersion(record.version);
          setStoredTree(record.content as object);
        },
        () => {
          if (current) retry = window.setTimeout(read, LIVE_PROBE_MS);
        },
      );
    void read();
    return () => {
      current = false;
      window.clearTimeout(retry);
    };
  }, [seedingNeeded, storedTree, documentId, saver]);

  // The live copy is never merged into the stored text later (the page starts afresh from the server once sync
  // is back).
  useEffect(() => {
    const editor = editorRef.current;
    if (!seedingNeeded || !storedTree || !editorReady || !editor) return;
    // The live copy must not arrive after the stored text went in: merged, the text would be there twice.
    session.connection?.destroy();
    seeding.current = true;
    editor.commands.setContent(storedTree);
    seeding.current = false;
    setFallbackUsed(true);
  }, [seedingNeeded, session.connection, editorReady, storedTree]);

  // A lost connection leaves the version unknown (live edits raised it); it is read now when the server answers.
  useEffect(() => {
    if (!live || session.offlineSince === null || !session.synced) return;
    saver.forgetVersion();
    documentsApi.details(documentId).then((fresh) => saver.setVersion(fresh.version), () => undefined);
  }, [live, session.offlineSince, session.synced, saver, documentId]);

  // Local changes go to the fallback saver while it is in charge.
  useEffect(() => {
    const onUpdate = (_update: Uint8Array, origin: unknown) => {
      if (origin !== session.connection && fallbackRef.current && holdsTextRef.current && !seeding.current) saver.changed();
    };
    session.doc.on('update', onUpdate);
    return () => session.doc.off('update', onUpdate);
  }, [session.doc, session.connection, saver]);

  // Once saved through requests, the server's copy is the truth: when live sync answers again, start afresh from it.
  useEffect(() => {
    if (!fallbackUsed || !live) return;
    const timer = window.setInterval(() => {
      void documentsApi.syncTicket(documentId).then(
        async () => {
          await saver.flush();
          if (!saver.hasPendingChanges && saver.status === 'saved') onReload();
        },
        () => undefined,
      );
    }, LIVE_PROBE_MS);
    return () => window.clearInterval(timer);
  }, [fallbackUsed, live, documentId, saver, onReload]);
  useEffect(() => {
    if (fallbackUsed) session.connection?.destroy();
  }, [fallbackUsed, session.connection]);

  // While live, the plain text is stored 10 s after the last change that altered it. The text is read (and the
  // words counted) only once typing pauses: reading a long document on every keystroke slows the typing.
  const storedText = useRef(document.text_content);
  const textTimer = useRef<number | undefined>(undefined);
  const readTimer = useRef<number | undefined>(undefined);
  const onTextChange = useCallback(
    (editor: Editor) => {
      window.clearTimeout(readTimer.current);
      window.clearTimeout(textTimer.current);
      readTimer.current = window.setTimeout(() => {
        const text = editor.getText();
        setWordCount(wordCountOf(text));
        if (fallbackRef.current || text === storedText.current) return;
        textTimer.current = window.setTimeout(() => {
          storedText.current = text;
          void apiClient.patch(`/documents/${documentId}`, { text_content: text }, { silent: true }).catch(() => undefined);
        }, TEXT_STORE_DELAY_MS - TEXT_READ_DELAY_MS);
      }, TEXT_READ_DELAY_MS);
    },
    [documentId],
  );
  useEffect(() => () => window.clearTimeout(readTimer.current), []);
  useEffect(() => () => window.clearTimeout(textTimer.current), []);

  // The offline-copy check, once, shortly after the live document is in step. The stored tree is read only when
  // there is a copy to offer.
  useEffect(() => {
    if (!session.synced || !live) return;
    let current = true;
    const timer = window.setTimeout(() => {
      const editor = editorRef.current;
      if (!editor || !offersOfflineCopy(document.text_content, editor.getText())) return;
      documentsApi.get(documentId).then(
        (stored) => {
          const shown = editorRef.current;
          if (current && shown && offersOfflineCopy(stored.text_content, shown.getText())) setOfflineCopy(stored.content as object);
        },
        () => undefined,
      );
    }, OFFLINE_COPY_CHECK_MS);
    return () => {
      current = false;
      window.clearTimeout(timer);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [session.synced]);

  // Leaving with unsaved or saving changes asks the browser to confirm.
  useEffect(() => {
    const onBeforeUnload = (event: BeforeUnloadEvent) => {
      const unsaved = fallbackRef.current ? saver.hasPendingChanges || saver.status !== 'saved' : session.save.snapshot().status === 'saving';
      if (unsaved) event.preventDefault();
    };
    window.addEventListener('beforeunload', onBeforeUnload);
    return () => window.removeEventListener('beforeunload', onBeforeUnload);
  }, [saver, session.save]);

  // The header shows the title once the title field scrolls out of view.
  useEffect(() => {
    const field = titleRef.current;
    if (!field || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(([entry]) => setTitleHidden(!entry!.isIntersecting));
    observer.observe(field);
    return () => observer.disconnect();
  }, []);

  useEffect(() => {
    const field = titleRef.current;
    if (!field) return;
    field.style.height = 'auto';
    field.style.height = `${field.scrollHeight}px`;
  }, [title]);

  useEffect(() => {
    if (editorRef.current) showCommentAnchors(editorRef.current, anchors);
  }, [anchors]);

  const onReady = useCallback(
    (editor: Editor) => {
      editorRef.current = editor;
      markOpenPhase('editor');
      setEditorReady(true);
      setWordCount(wordCountOf(editor.getText()));
      showCommentAnchors(editor, anchors);
    },
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [],
  );

  const saveTitle = async () => {
    const next = title.trim() || 'Untitled';
    if (next === document.title) return;
    const saved = await documentsApi.update(documentId, { title: next }).catch(() => null);
    if (saved) {
      onDocument(saved);
      saver.setVersion(saved.version);
      refreshExplorer();
    }
  };

  const update = async (changes: Parameters<typeof documentsApi.update>[1]) => {
    const saved = await documentsApi.update(documentId, changes);
    onDocument(saved);
    refreshExplorer();
    return saved;
  };

  const jumpTo = (anchor: { text: string; from?: number }, commentId: string) => {
    const editor = editorRef.current;
    if (!editor) return;
    setHighlighted(commentId);
    emphasiseAnchor(editor, { commentId, text: anchor.text, from: anchor.from ?? 0, to: (anchor.from ?? 0) + anchor.text.length });
    window.setTimeout(() => editorRef.current && emphasiseAnchor(editorRef.current, null), EMPHASIS_MS);
  };

  const commentOnSelection = () => {
    const editor = editorRef.current;
    if (!editor) return;
    const { from, to } = editor.state.selection;
    const text = editor.state.doc.textBetween(from, to, ' ');
    if (text.trim()) setCommentDraft({ from, to, text, content: '' });
    else toast('Select the text to comment on first');
  };

  const postComment = async () => {
    if (!commentDraft?.content.trim()) return;
    const { from, to, text, content } = commentDraft;
    await apiClient.post('/comments', { entity_type: 'document', entity_id: documentId, content: content.trim(), anchor: { from, to, text } }).then(
      () => {
        setCommentDraft(null);
        setCommentRefresh((value) => value + 1);
        setPanel('comments');
      },
      () => undefined,
    );
  };

  const collaboratorNames = document.collaborators
    .map((collaborator) => members.find((member) => member.actor_id === collaborator.actor_id)?.display_name)
    .filter((name): name is string => Boolean(name));

  return (
    <div className="document-page">
      <header className="document-page__bar">
        <div className="document-page__bar-title">{titleHidden && <span>{documentTitle(document)}</span>}</div>
        <div className="document-page__bar-actions">
          {fallbackActive ? <FallbackStatusButton status={fallbackStatus} onRetry={() => void saver.retry()} /> : <LiveStatus store={session.save} />}
          <Button size="sm" icon={Sparkles} onClick={() => setExtracting(true)}>
            Extract Tasks
          </Button>
          <IconButton label="Comments" icon={MessageSquare} size="sm" onClick={() => setPanel(panel === 'comments' ? null : 'comments')} />
          <Menu label="Document actions" align="end" trigger={<IconButton label="More actions" icon={MoreHorizontal} size="sm" />}>
            <MenuItem onSelect={() => void update({ pinned: !document.pinned })}>{document.pinned ? 'Unpin' : 'Pin'}</MenuItem>
            <MenuItem onSelect={() => setFolderChoice('move')}>Move to folder...</MenuItem>
            <MenuItem
              onSelect={() => {
                void documentsApi.duplicate(documentId).then((copy) => navigate(`/documents/${copy.document_id}`));
              }}
            >
              Duplicate
            </MenuItem>
            <MenuItem onSelect={() => setFolderChoice('duplicate')}>Duplicate to folder...</MenuItem>
            <MenuItem onSelect={() => window.print()}>Print / PDF</MenuItem>
            <MenuItem onSelect={() => setPanel('versions')}>Version history</MenuItem>
            <MenuSeparator />
            <MenuItem
              onSelect={() => {
                void update({ archived: !document.archived }).then(() => navigate('/documents'));
              }}
            >
              {document.archived ? 'Unarchive' : 'Archive'}
            </MenuItem>
            <MenuItem tone="danger" onSelect={() => setConfirmDelete(true)}>
              Delete
            </MenuItem>
          </Menu>
        </div>
      </header>

      {session.stopped && (
        <div className="document-banner document-banner--danger" role="alert">
          <TriangleAlert size={16} aria-hidden />
          <span>{session.stopped}</span>
          <Button size="sm" onClick={session.reconnect}>
            Reconnect
          </Button>
        </div>
      )}
      {live && offline10s && !session.stopped && (
        <div className="document-banner document-banner--warning" role="status">
          <WifiOff size={16} aria-hidden />
          <div>
            <strong>Can't reach the realtime sync server</strong>
            <p>Your edits are kept locally and we've enabled a fallback save. They'll continue to be saved as you type, and will fully reconcile once the connection is restored.</p>
          </div>
        </div>
      )}
      {offlineCopy !== null && (
        <div className="document-banner document-banner--info" role="status">
          <div>
            <strong>A newer offline-saved copy of this document exists</strong>
            <p>Edits saved while the sync server was unreachable didn't make it into the live document. Restore them, or dismiss to keep what's shown now.</p>
          </div>
          <Button
            size="sm"
            tone="primary"
            onClick={() => {
              editorRef.current?.commands.setContent(offlineCopy);
              setOfflineCopy(null);
            }}
          >
            Restore offline copy
          </Button>
          <Button size="sm" onClick={() => setOfflineCopy(null)}>
            Dismiss
          </Button>
        </div>
      )}

      <div className="document-page__body">
        <article className="document-page__main">
          <textarea
            ref={titleRef}
            className="document-page__title"
            rows={1}
            aria-label="Title"
            placeholder="Untitled"
            value={title}
            onChange={(event) => setTitle(event.target.value)}
            onBlur={() => void saveTitle()}
          />
          <div className="document-page__meta">
            <span>Updated {new Date(document.updated_at).toLocaleDateString()}</span>
            <span>{session.synced && !fallbackActive ? wordCount : document.word_count} words</span>
            {document.is_template && <Badge tone="accent">Template</Badge>}
            <PresenceAvatars peers={session.peers} />
            <CollaboratorInitials names={collaboratorNames} />
            <Button size="sm" tone="ghost" icon={MessageSquare} onClick={commentOnSelection}>
              Comment on selection
            </Button>
          </div>
          {session.connection && (
            <RichTextEditor doc={session.doc} presence={session.connection} user={presenceUser} onReady={onReady} onTextChange={onTextChange} />
          )}
          <section className="document-page__attachments" aria-label="Attachments">
            <AttachmentsBlock entityType="document" entityId={documentId} />
          </section>
        </article>
      </div>

      <Sheet open={panel === 'comments'} onOpenChange={(open) => setPanel(open ? 'comments' : null)} title="Comments">
        <LinksBlock entityType="document" entityId={documentId} />
        <CommentsBlock
          entityType="document"
          entityId={documentId}
          refreshKey={commentRefresh}
          highlightedCommentId={highlighted}
          onAnchors={setAnchors}
          onJumpToAnchor={jumpTo}
        />
      </Sheet>
      <Sheet open={panel === 'versions'} onOpenChange={(open) => setPanel(open ? 'versions' : null)} title="Version history">
        <VersionsPanel documentId={documentId} onRestored={onReload} />
      </Sheet>
      <FolderChoiceDialog
        mode={folderChoice}
        folders={folders}
        currentFolderId={document.folder_id}
        onClose={() => setFolderChoice(null)}
        onChoose={async (mode, folderId) => {
          if (mode === 'move') await update({ folder_id: folderId });
          else await documentsApi.duplicate(documentId, folderId).then(refreshExplorer);
          toast.success(folderChoiceMessage(mode, folderId, folders));
        }}
      />
      <Dialog
        open={confirmDelete}
        onOpenChange={setConfirmDelete}
        title={`Delete "${documentTitle(document)}"?`}
        description="This cannot be undone."
        size="sm"
        footer={
          <>
            <Button onClick={() => setConfirmDelete(false)}>Cancel</Button>
            <Button
              tone="danger"
              onClick={() => {
                void documentsApi.remove(documentId).then(() => navigate('/documents'));
              }}
            >
              Delete document
            </Button>
          </>
        }
      />
      <Dialog
        open={commentDraft !== null}
        onOpenChange={(open) => !open && setCommentDraft(null)}
        title="Comment"
        description={commentDraft ? `“${commentDraft.text.slice(0, 120)}”` : undefined}
        footer={
          <>
            <Button onClick={() => setCommentDraft(null)}>Cancel</Button>
            <Button tone="primary" disabled={!commentDraft?.content.trim()} onClick={() => void postComment()}>
              Post
            </Button>
          </>
        }
      >
        <Field label="Comment" hideLabel>
          <TextArea
            placeholder="Write a comment... (Markdown supported)"
            value={commentDraft?.content ?? ''}
            onChange={(event) => setCommentDraft((draft) => draft && { ...draft, content: event.target.value })}
          />
        </Field>
      </Dialog>
      <ExtractTasksDialog open={extracting} onOpenChange={setExtracting} documentId={documentId} projectId={document.project_id} />
    </div>
  );
}

import { useCallback, useEffect, useState } from 'react';
import { useSearchParams } from 'react-router';
import { toast } from 'sonner';
import { apiAssetUrl, apiClient } from '../../core/api/api-client';
import { errorMessage } from '../../core/api/api-error';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { EmptyState } from '../../core/ui/empty-state';
import { AtSign, CheckCheck } from '../../core/ui/icons';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { ToggleGroup } from '../../core/ui/toggle-group';
import '../work-items/work-page.css';
import { type Mention, mentionAge, mentionHeadline, mentionPath, type MentionsReply } from './mention-rules';
import './mentions.css';

const PAGE_SIZE = 30;

type Filter = 'all' | 'unread';
type Listing =
  | { state: 'loading' }
  | { state: 'failed'; message: string }
  | { state: 'loaded'; mentions: Mention[]; nextCursor: string | null; unread: number };

function mentionsUrl(filter: Filter, cursor: string | null): string {
  const query = new URLSearchParams({ limit: String(PAGE_SIZE) });
  if (filter === 'unread') query.set('filter', 'unread');
  if (cursor) query.set('cursor', cursor);
  return `/mentions?${query}`;
}

/** The signed-in person's mentions, a page at a time, with read marks kept in step with the server. */
function useMentions(filter: Filter) {
  const [listing, setListing] = useState<Listing>({ state: 'loading' });
  const [loadingMore, setLoadingMore] = useState(false);

  const load = useCallback(() => {
    let current = true;
    setListing({ state: 'loading' });
    apiClient.get<MentionsReply>(mentionsUrl(filter, null)).then(
      (reply) => current && setListing({ state: 'loaded', mentions: reply.data, nextCursor: reply.next_cursor, unread: reply.unread_count }),
      (failure) => current && setListing({ state: 'failed', message: errorMessage(failure, 'Could not load your mentions') }),
    );
    return () => {
      current = false;
    };
  }, [filter]);
  useEffect(load, [load]);

  const loadMore = async () => {
    if (listing.state !== 'loaded' || !listing.nextCursor) return;
    setLoadingMore(true);
    try {
      const reply = await apiClient.get<MentionsReply>(mentionsUrl(filter, listing.nextCursor));
      setListing({ state: 'loaded', mentions: [...listing.mentions, ...reply.data], nextCursor: reply.next_cursor, unread: reply.unread_count });
    } catch (failure) {
      toast.error(errorMessage(failure, 'Could not load more mentions'));
    } finally {
      setLoadingMore(false);
    }
  };

  /** Marks one read or unread here at once and on the server; a failure puts it back. */
  const setRead = async (mention: Mention, read: boolean, silent = false) => {
    if ((mention.read_at !== null) === read) return;
    const readAt = read ? new Date().toISOString() : null;
    const apply = (value: string | null) =>
      setListing((current) =>
        current.state !== 'loaded'
          ? current
          : {
              ...current,
              mentions: current.mentions.map((row) => (row.mention_id === mention.mention_id ? { ...row, read_at: value } : row)),
              unread: current.unread + (value === null ? 1 : -1),
            },
      );
    apply(readAt);
    try {
      await apiClient.patch(`/mentions/${mention.mention_id}`, { read }, { silent });
    } catch {
      apply(mention.read_at);
    }
  };

  const markAllRead = async () => {
    try {
      await apiClient.post('/mentions/read-all', {});
      const now = new Date().toISOString();
      setListing((current) =>
        current.state !== 'loaded' ? current : { ...current, unread: 0, mentions: current.mentions.map((row) => ({ ...row, read_at: row.read_at ?? now })) },
      );
      toast.success('All mentions marked read');
    } catch {
      // The API client has shown the failure.
    }
  };

  return { listing, load, loadMore, loadingMore, setRead, markAllRead };
}

function Avatar({ mention }: { mention: Mention }) {
  const url = apiAssetUrl(mention.author_avatar_url);
  return (
    <span className="mentions-list__avatar" aria-hidden="true">
      {url ? <img src={url} alt="" /> : (mention.author_name?.trim()[0] ?? '?').toUpperCase()}
    </span>
  );
}

function MentionRow({ mention, now, onOpen, onToggleRead }: { mention: Mention; now: number; onOpen: () => void; onToggleRead: () => void }) {
  const { who, where } = mentionHeadline(mention);
  const path = mentionPath(mention);
  const unread = mention.read_at === null;
  const text = (
    <>
      <span className="mentions-list__who">{who}</span> mentioned you <span className="mentions-list__where">{where}</span>
    </>
  );
  return (
    <li className={`mentions-list__row${unread ? ' mentions-list__row--unread' : ''}`}>
      <span className={`mentions-list__dot${unread ? '' : ' mentions-list__dot--read'}`} aria-hidden="true" />
      <Avatar mention={mention} />
      <div className="mentions-list__body">
        {path ? (
          <WorkspaceLink className="mentions-list__open" to={path} onClick={onOpen}>
            {text}
            {unread && <span className="visually-hidden"> (unread)</span>}
          </WorkspaceLink>
        ) : (
          <span>{text}</span>
        )}
        <span className="mentions-list__snippet">{mention.snippet}</span>
        <time className="mentions-list__when" dateTime={mention.created_at} title={new Date(mention.created_at).toLocaleString()}>
          {mentionAge(mention.created_at, now)}
        </time>
      </div>
      <Button size="sm" tone="ghost" onClick={onToggleRead}>
        {unread ? 'Mark read' : 'Mark unread'}
      </Button>
    </li>
  );
}

/** Mentions: where teammates mentioned the signed-in person in comments, newest first. */
export function MentionsPage() {
  const [params, setParams] = useSearchParams();
  const filter: Filter = params.get('filter') === 'unread' ? 'unread' : 'all';
  const { listing, load, loadMore, loadingMore, setRead, markAllRead } = useMentions(filter);
  const now = Date.now();

  let body;
  if (listing.state === 'loading') {
    body = (
      <LoadingRegion label="Loading mentions…">
        <Skeleton lines={5} />
      </LoadingRegion>
    );
  } else if (listing.state === 'failed') {
    body = (
      <EmptyState icon={AtSign} title="Mentions could not be loaded" action={<Button onClick={load}>Try again</Button>}>
        <span role="alert">{listing.message}</span>
      </EmptyState>
    );
  } else if (listing.mentions.length === 0) {
    body =
      filter === 'unread' ? (
        <EmptyState icon={CheckCheck} title="You're all caught up">
          Every mention has been read.
        </EmptyState>
      ) : (
        <EmptyState icon={AtSign} title="No mentions yet">
          When a teammate writes @ and your name in a comment on a session, task, goal, project or document, it shows up here.
        </EmptyState>
      );
  } else {
    body = (
      <>
        <ul className="mentions-list" aria-label="Mentions">
          {listing.mentions.map((mention) => (
            <MentionRow
              key={mention.mention_id}
              mention={mention}
              now={now}
              onOpen={() => void setRead(mention, true, true)}
              onToggleRead={() => void setRead(mention, mention.read_at === null)}
            />
          ))}
        </ul>
        {listing.nextCursor && (
          <div className="mentions-page__more">
            <Button onClick={loadMore} loading={loadingMore}>
              Show older mentions
            </Button>
          </div>
        )}
      </>
    );
  }

  const unread = listing.state === 'loaded' ? listing.unread : 0;
  return (
    <section className="work-page work-page--narrow" aria-labelledby="mentions-title">
      <header className="work-page__header">
        <div>
          <h1 id="mentions-title" className="work-page__title">Mentions</h1>
          <p className="work-page__subtitle">Where teammates mentioned you in comments.</p>
        </div>
      </header>
      <div className="mentions-page__bar">
        <ToggleGroup
          label="Show"
          size="sm"
          value={filter}
          onValueChange={(value) => value && setParams(value === 'unread' ? { filter: 'unread' } : {})}
          options={[
            { value: 'all', label: 'All' },
            { value: 'unread', label: unread > 0 ? `Unread (${unread})` : 'Unread' },
          ]}
        />
        <Button tone="secondary" size="sm" icon={CheckCheck} onClick={markAllRead} disabled={unread === 0}>
          Mark all read
        </Button>
      </div>
      <Card padding="sm">{body}</Card>
    </section>
  );
}

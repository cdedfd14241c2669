import { useCallback, useEffect, useState } from 'react';
import { useSearchParams } from 'react-router';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { errorMessage } from '../../core/api/api-error';
import { useAuth } from '../../core/auth/auth-provider';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { ConfirmDialog } from '../../core/ui/confirm-dialog';
import { EmptyState } from '../../core/ui/empty-state';
import { Field, TextInput } from '../../core/ui/field';
import { Hash, Plus, Search, Tag as TagIcon } from '../../core/ui/icons';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import '../work-items/work-page.css';
import './tags.css';
import { type Tag, TAG_NAME_MAX, tagNameFrom, usageLabel } from './tag-rules';

const PAGE_SIZE = 100;
const SEARCH_DELAY_MS = 200;

type Listing = { state: 'loading' } | { state: 'failed'; message: string } | { state: 'loaded'; tags: Tag[]; total: number };

/** The tags starting with the search, most used first, a page at a time. */
function useTagListing(search: string) {
  const [listing, setListing] = useState<Listing>({ state: 'loading' });
  const [loadingMore, setLoadingMore] = useState(false);

  const fetchPage = useCallback(
    (offset: number) => apiClient.get<{ data: Tag[]; total: number }>(`/tags?q=${encodeURIComponent(search)}&limit=${PAGE_SIZE}&offset=${offset}`),
    [search],
  );

  const reload = useCallback(() => {
    let current = true;
    setListing({ state: 'loading' });
    fetchPage(0).then(
      (reply) => current && setListing({ state: 'loaded', tags: reply.data, total: reply.total }),
      (failure) => current && setListing({ state: 'failed', message: errorMessage(failure, 'Could not load the tags') }),
    );
    return () => {
      current = false;
    };
  }, [fetchPage]);

  useEffect(() => {
    const timer = setTimeout(reload, search ? SEARCH_DELAY_MS : 0);
    return () => clearTimeout(timer);
  }, [reload, search]);

  const loadMore = async () => {
    if (listing.state !== 'loaded') return;
    setLoadingMore(true);
    try {
      const reply = await fetchPage(listing.tags.length);
      setListing({ state: 'loaded', tags: [...listing.tags, ...reply.data], total: reply.total });
    } catch (failure) {
      toast.error(errorMessage(failure, 'Could not load more tags'));
    } finally {
      setLoadingMore(false);
    }
  };

  const dropTag = (tagId: string) =>
    setListing((current) => (current.state === 'loaded' ? { ...current, tags: current.tags.filter((tag) => tag.tag_id !== tagId), total: current.total - 1 } : current));

  return { listing, reload, loadMore, loadingMore, dropTag };
}

function CreateTagForm({ onCreated }: { onCreated: () => void }) {
  const [typed, setTyped] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  const submit = async () => {
    const checked = tagNameFrom(typed);
    if ('error' in checked) {
      setError(checked.error);
      return;
    }
    setSaving(true);
    setError(null);
    try {
      const reply = await apiClient.post<{ data: Tag }>('/tags', { name: checked.name }, { silent: true });
      setTyped('');
      toast.success(`Created #${reply.data.name}`);
      onCreated();
    } catch (failure) {
      setError(errorMessage(failure, 'Could not create the tag'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <form
      className="tags-page__create"
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
    >
      <Field label="New tag" error={error ?? undefined}>
        <TextInput value={typed} maxLength={TAG_NAME_MAX + 1} placeholder="e.g. design-review" onChange={(event) => setTyped(event.target.value)} />
      </Field>
      <Button type="submit" tone="primary" icon={Plus} loading={saving}>
        Create tag
      </Button>
    </form>
  );
}

function TagRow({ tag, canDelete, onDelete }: { tag: Tag; canDelete: boolean; onDelete: () => void }) {
  return (
    <li className="tags-list__row">
      <WorkspaceLink className="tags-list__name" to={`/sessions?tag=${encodeURIComponent(tag.name)}`} title={`Sessions tagged #${tag.name}`}>
        #{tag.name}
      </WorkspaceLink>
      <span className="tags-list__use">{usageLabel(tag.use_count)}</span>
      {canDelete && (
        <Button size="sm" tone="ghost" onClick={onDelete} aria-label={`Delete #${tag.name}`}>
          Delete
        </Button>
      )}
    </li>
  );
}

/** Tags: the workspace's vocabulary of #tags, how often each is used, search, create and (owners, admins) delete. */
export function TagsPage() {
  const { user } = useAuth();
  const canDelete = user?.role === 'owner' || user?.role === 'admin';
  const [params, setParams] = useSearchParams();
  // Search results link a tag as "?tag=name"; typing here keeps the search in "q".
  const search = params.get('q') ?? params.get('tag') ?? '';
  const { listing, reload, loadMore, loadingMore, dropTag } = useTagListing(search.trim());
  const [deleting, setDeleting] = useState<Tag | null>(null);

  const setSearch = (value: string) =>
    setParams(
      (current) => {
        const next = new URLSearchParams(current);
        next.delete('tag');
        if (value) next.set('q', value);
        else next.delete('q');
        return next;
      },
      { replace: true },
    );

  const remove = async (tag: Tag) => {
    try {
      await apiClient.delete(`/tags/${tag.tag_id}`, { silent: true });
      dropTag(tag.tag_id);
      toast.success(`Deleted #${tag.name}`);
    } catch (failure) {
      toast.error(errorMessage(failure, 'Could not delete the tag'));
      throw failure;
    }
  };

  let body;
  if (listing.state === 'loading') {
    body = (
      <LoadingRegion label="Loading tags…">
        <Skeleton lines={6} />
      </LoadingRegion>
    );
  } else if (listing.state === 'failed') {
    body = (
      <EmptyState icon={TagIcon} title="Tags could not be loaded" action={<Button onClick={reload}>Try again</Button>}>
        <span role="alert">{listing.message}</span>
      </EmptyState>
    );
  } else if (listing.tags.length === 0) {
    body = search.trim() ? (
      <EmptyState icon={Search} title={`No tags start with “${search.trim()}”`}>
        Create it above, or write it after a # in what you are working on.
      </EmptyState>
    ) : (
      <EmptyState icon={Hash} title="No tags yet">
        Tags group work across projects. Write one after a # when you start a session (“Fix login #auth”), or create one above.
      </EmptyState>
    );
  } else {
    body = (
      <>
        <ul className="tags-list" aria-label="Tags">
          {listing.tags.map((tag) => (
            <TagRow key={tag.tag_id} tag={tag} canDelete={canDelete} onDelete={() => setDeleting(tag)} />
          ))}
        </ul>
        {listing.tags.length < listing.total && (
          <div className="tags-page__more">
            <Button onClick={loadMore} loading={loadingMore}>
              Show more
            </Button>
          </div>
        )}
      </>
    );
  }

  return (
    <section className="work-page work-page--narrow" aria-labelledby="tags-title">
      <header className="work-page__header">
        <div>
          <h1 id="tags-title" className="work-page__title">Tags</h1>
          <p className="work-page__subtitle">The #words that group sessions across projects, most used first. Write one as #name in what you are working on to use it.</p>
        </div>
      </header>
      <div className="tags-page__tools">
        <Field label="Search tags">
          <TextInput type="search" value={search} placeholder="Find a tag…" maxLength={60} onChange={(event) => setSearch(event.target.value)} />
        </Field>
        <CreateTagForm
          onCreated={() => {
            if (search) setSearch('');
            else reload();
          }}
        />
      </div>
      {listing.state === 'loaded' && listing.total > 0 && (
        <p className="tags-page__count" role="status">
          {listing.total === 1 ? '1 tag' : `${listing.total.toLocaleString('en')} tags`}
        </p>
      )}
      <Card padding="sm">{body}</Card>
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title={deleting ? `Delete #${deleting.name}?` : 'Delete tag?'}
        description="Sessions that wrote it keep their text, but it is no longer offered when you type #. Writing it again in a session brings it back."
        confirmLabel="Delete"
        onConfirm={() => remove(deleting!)}
      />
    </section>
  );
}

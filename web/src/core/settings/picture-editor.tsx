import { useRef, useState } from 'react';
import { apiAssetUrl, apiClient } from '../api/api-client';
import { Button } from '../ui/button';
import { classNames } from '../ui/class-names';

const BACKGROUNDS = ['#1e3a5c', '#5a7d52', '#9b3d5e', '#97482a', '#5f6672'];
const ACCEPTED = 'image/png,image/jpeg,image/webp,image/gif';

type PictureEditorProps = {
  /** "round" for a person's avatar, "square" for a workspace logo. */
  shape: 'round' | 'square';
  label: string;
  hint: string;
  url: string | null;
  background: string | null;
  fallbackLetter: string;
  /** Where the picture is uploaded and removed ("/me/avatar"), and where its background is set. */
  path: string;
  backgroundPath: string;
  onChange: (change: { url?: string | null; background?: string | null }) => void;
};

/** A 72 px picture with upload, removal and a background colour; each change is saved at once. */
export function PictureEditor({ shape, label, hint, url, background, fallbackLetter, path, backgroundPath, onChange }: PictureEditorProps) {
  const input = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState(false);
  const src = apiAssetUrl(url);

  const upload = async (file: File | undefined) => {
    if (!file) return;
    const form = new FormData();
    form.append('file', file);
    setBusy(true);
    try {
      const reply = await apiClient.postForm<{ data: { avatar_url?: string; logo_url?: string } }>(path, form);
      onChange({ url: reply.data.avatar_url ?? reply.data.logo_url ?? null });
    } catch {
      // The API client has shown the server's reason.
    } finally {
      setBusy(false);
      if (input.current) input.current.value = '';
    }
  };

  const remove = async () => {
    setBusy(true);
    try {
      await apiClient.delete(path);
      onChange({ url: null });
    } catch {
      // The API client has shown the server's reason.
    } finally {
      setBusy(false);
    }
  };

  const paint = async (colour: string) => {
    try {
      await apiClient.put(backgroundPath, { background: colour });
      onChange({ background: colour });
    } catch {
      // The API client has shown the server's reason.
    }
  };

  return (
    <div className="settings-page__row" role="group" aria-label={label}>
      <div className={classNames('settings-page__picture', `settings-page__picture--${shape}`)} style={{ background: background ?? undefined }}>
        {src ? <img src={src} alt="" /> : <span aria-hidden="true">{fallbackLetter}</span>}
      </div>
      <div className="settings-page__stack">
        <div>
          <strong>{label}</strong>
          <p className="settings-page__note">{hint}</p>
        </div>
        <div className="settings-page__row">
          <input ref={input} type="file" accept={ACCEPTED} hidden onChange={(event) => void upload(event.target.files?.[0])} />
          <Button size="sm" loading={busy} onClick={() => input.current?.click()}>
            Upload
          </Button>
          {url && (
            <Button size="sm" tone="ghost" disabled={busy} onClick={() => void remove()}>
              Remove
            </Button>
          )}
          {BACKGROUNDS.map((colour) => (
            <button
              key={colour}
              type="button"
              className={classNames('settings-page__swatch', colour === background && 'settings-page__swatch--chosen')}
              style={{ background: colour }}
              aria-label={`Background ${colour}`}
              aria-pressed={colour === background}
              onClick={() => void paint(colour)}
            />
          ))}
        </div>
      </div>
    </div>
  );
}

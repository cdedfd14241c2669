import { useEffect, useState, type ReactNode } from 'react';
import { Button, IconButton } from './button';
import { Dialog } from './dialog';
import { Check, Copy } from './icons';

export type SecretDialogProps = {
  /** The secret to show; null closes the dialog. A list shows one item a line (recovery codes). */
  secret: string | readonly string[] | null;
  title: ReactNode;
  /** A line naming what the secret belongs to (the token's name). */
  description?: ReactNode;
  /** Why the secret must be stored now: it is never shown again. */
  warning: ReactNode;
  /** The only way out; the caller forgets the secret when it is pressed. */
  acknowledgeLabel: string;
  onAcknowledge: () => void;
  copyLabel?: string;
  /** Called once the secret is on the clipboard (a toast, say). */
  onCopied?: () => void;
  /** What to do with the secret, shown under it (how to hook it up). */
  children?: ReactNode;
};

const COPIED_FOR_MS = 2000;

/**
 * Shows a secret once: the value in a monospace block with a copy button, a warning, and a single
 * acknowledge button. Escape, the backdrop and a corner close are refused so the user cannot lose the
 * secret by accident.
 */
export function SecretDialog({
  secret, title, description, warning, acknowledgeLabel, onAcknowledge, copyLabel = 'Copy to clipboard', onCopied, children,
}: SecretDialogProps) {
  const [copied, setCopied] = useState(false);
  const text = secret === null ? '' : typeof secret === 'string' ? secret : secret.join('\n');

  useEffect(() => {
    if (!copied) return;
    const timer = window.setTimeout(() => setCopied(false), COPIED_FOR_MS);
    return () => window.clearTimeout(timer);
  }, [copied]);

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(text);
      setCopied(true);
      onCopied?.();
    } catch {
      setCopied(false);
    }
  };

  return (
    <Dialog
      open={secret !== null}
      onOpenChange={() => undefined}
      title={title}
      description={description}
      dismissible={false}
      hideClose
      footer={
        <Button tone="primary" onClick={onAcknowledge}>
          {acknowledgeLabel}
        </Button>
      }
    >
      <p className="ui-secret__warning">{warning}</p>
      <div className="ui-secret">
        <pre className="ui-secret__value" data-testid="secret-value">
          {text}
        </pre>
        <IconButton label={copyLabel} icon={copied ? Check : Copy} size="sm" onClick={() => void copy()} />
      </div>
      {children}
    </Dialog>
  );
}

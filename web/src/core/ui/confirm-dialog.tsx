import { useState, type ReactNode } from 'react';
import { Button } from './button';
import { Dialog } from './dialog';

export type ConfirmDialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  description?: ReactNode;
  /** The label of the confirming button ("Delete", "Deactivate"). */
  confirmLabel: string;
  /** The confirming button's label while it runs ("Deleting..."); the confirm label when absent. */
  busyLabel?: string;
  /** Runs on confirm; the dialog stays open and busy until it settles, and closes when it resolves. */
  onConfirm: () => Promise<unknown>;
  children?: ReactNode;
};

/** Asks before a destructive step: Cancel, or the danger button that does it. */
export function ConfirmDialog({ open, onOpenChange, title, description, confirmLabel, busyLabel, onConfirm, children }: ConfirmDialogProps) {
  const [busy, setBusy] = useState(false);
  const confirm = async () => {
    setBusy(true);
    try {
      await onConfirm();
      onOpenChange(false);
    } catch {
      // The caller reported the failure; the dialog stays open for another try.
    } finally {
      setBusy(false);
    }
  };
  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title={title}
      description={description}
      size="sm"
      dismissible={!busy}
      footer={
        <>
          <Button tone="ghost" onClick={() => onOpenChange(false)} disabled={busy}>
            Cancel
          </Button>
          <Button tone="danger" loading={busy} onClick={confirm}>
            {busy && busyLabel ? busyLabel : confirmLabel}
          </Button>
        </>
      }
    >
      {children}
    </Dialog>
  );
}

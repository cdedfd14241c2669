// "Send quick feedback": a message of at most 5000 characters, optionally anonymous.
import { useState } from 'react';
import { useLocation } from 'react-router';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { ApiError } from '../../core/api/api-error';
import { useAuth } from '../../core/auth/auth-provider';
import { Button } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextArea } from '../../core/ui/field';
import { hasModKey } from '../../core/ui/kbd';
import { Switch } from '../../core/ui/switch';

export const FEEDBACK_MAX_LENGTH = 5000;

export function FeedbackDialog({ open, onOpenChange }: { open: boolean; onOpenChange: (open: boolean) => void }) {
  const { user } = useAuth();
  const { pathname, search } = useLocation();
  const [message, setMessage] = useState('');
  const [anonymous, setAnonymous] = useState(false);
  const [sending, setSending] = useState(false);

  const send = async () => {
    if (!message.trim() || sending) return;
    setSending(true);
    try {
      const sender = anonymous ? {} : { name: user?.display_name, email: user?.email };
      await apiClient.post('/feedback', { message, page: `${pathname}${search}`, anonymous, ...sender }, { silent: true });
      toast.success('Thanks — your feedback was sent.');
      setMessage('');
      onOpenChange(false);
    } catch (error) {
      toast.error(error instanceof ApiError && error.code === 'RATE_LIMITED' ? 'Too many messages — please try again later.' : "Couldn't send feedback. Please try again.");
    } finally {
      setSending(false);
    }
  };

  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="Send quick feedback"
      description="A bug, an idea, anything — it goes straight to the Zobrin team."
      footer={
        <>
          <Button onClick={() => onOpenChange(false)}>Cancel</Button>
          <Button tone="primary" loading={sending} disabled={!message.trim()} onClick={() => void send()}>
            Send
          </Button>
        </>
      }
    >
      <Field label="Feedback" hideLabel>
        <TextArea
          placeholder="What's on your mind?"
          maxLength={FEEDBACK_MAX_LENGTH}
          showCount
          rows={5}
          value={message}
          autoFocus
          onChange={(event) => setMessage(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && hasModKey(event)) {
              event.preventDefault();
              void send();
            }
          }}
        />
      </Field>
      {user?.email && <Switch label="Send anonymously" hint="Leaves out your name and e-mail" checked={anonymous} onCheckedChange={setAnonymous} />}
    </Dialog>
  );
}

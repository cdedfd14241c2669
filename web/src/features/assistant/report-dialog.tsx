import { useEffect, useState } from 'react';
import { toast } from 'sonner';
import { ApiError, apiClient } from '../../core/api/api-client';
import { Button } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextArea } from '../../core/ui/field';
import { hasModKey } from '../../core/ui/kbd';
import { RadioGroup } from '../../core/ui/radio-group';
import { Switch } from '../../core/ui/switch';

interface ReportKind {
  kind: string;
  label: string;
  notice: string;
}

const SHARED_NOTICE = 'The question you asked and Zobrin’s reply will be sent to the Zobrin team.';
export const BUILT_IN_KINDS: ReportKind[] = [
  { kind: 'wrong_answer', label: 'It answered, but the answer was wrong', notice: SHARED_NOTICE },
  { kind: 'no_answer', label: 'It said it couldn\u2019t answer, or misread the question', notice: SHARED_NOTICE },
  { kind: 'error', label: 'It failed with an error', notice: 'The question you asked and the error you saw will be sent to the Zobrin team.' },
];
const NOTIFY_NOTICE = "We'll notify you when someone looks at this. Leave it off and you just won't hear back.";
const PRIVATE_NOTICE = 'Only the type of problem and anything you write below will be sent.';

/** What a report is about: the reply's turn and the question before it. */
export interface ReportTarget {
  kind: string;
  conversationId: string | null;
  messageId: string | null;
  errorCode: string | null;
  question: string;
  answer: string;
}

/** "Report this reply": the kind of problem, an optional note, and whether the transcript is shared. */
export function ReportDialog({ target, onClose }: { target: ReportTarget | null; onClose: () => void }) {
  const [kinds, setKinds] = useState<ReportKind[]>(BUILT_IN_KINDS);
  const [notifyNotice, setNotifyNotice] = useState(NOTIFY_NOTICE);
  const [kind, setKind] = useState('wrong_answer');
  const [note, setNote] = useState('');
  const [share, setShare] = useState(true);
  const [notify, setNotify] = useState(false);
  const [sending, setSending] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);

  useEffect(() => {
    if (!target) return;
    setKind(target.kind);
    setNote('');
    setShare(true);
    setNotify(false);
    setProblem(null);
    apiClient
      .get<{ data?: { kinds?: ReportKind[]; notify_notice?: string } }>('/ask/feedback/options')
      .then((reply) => {
        if (reply.data?.kinds?.length) setKinds(reply.data.kinds);
        if (reply.data?.notify_notice) setNotifyNotice(reply.data.notify_notice);
      })
      .catch(() => undefined);
  }, [target]);

  const chosen = kinds.find((item) => item.kind === kind);
  const send = async () => {
    if (!target || sending) return;
    if (!share && note.trim() === '') {
      setProblem('Add a note, or allow the question to be shared — otherwise there’s nothing to look into.');
      return;
    }
    setSending(true);
    try {
      await apiClient.post(
        '/ask/feedback',
        {
          kind, surface: 'ask_chat', conversation_id: target.conversationId, message_id: target.messageId, error_code: target.errorCode,
          ...(share ? { question: target.question, answer: target.answer } : {}),
          ...(note.trim() ? { details: note.trim() } : {}),
          share_transcript: share, notify_on_review: notify,
        },
        { silent: true },
      );
      toast.success(notify ? 'Thanks — we\u2019ll let you know when someone looks at it.' : 'Thanks — the report was sent.');
      onClose();
    } catch (error) {
      toast.error(error instanceof ApiError && error.code === 'RATE_LIMITED' ? 'Too many reports — please try again later.' : "Couldn't send the report. Please try again.");
    } finally {
      setSending(false);
    }
  };

  return (
    <Dialog
      open={target !== null}
      onOpenChange={(open) => !open && onClose()}
      title="Report this reply"
      dismissible={!sending}
      footer={
        <>
          <Button tone="ghost" onClick={onClose} disabled={sending}>Cancel</Button>
          <Button tone="primary" loading={sending} onClick={() => void send()}>{sending ? 'Sending…' : 'Send report'}</Button>
        </>
      }
    >
      <div className="ask-report">
        <RadioGroup label="What went wrong?" value={kind} onValueChange={setKind} options={kinds.map((item) => ({ value: item.kind, label: item.label }))} />
        <Field label="What should it have said? Anything you add here helps a lot.">
          <TextArea
            value={note}
            maxLength={5000}
            showCount
            onChange={(event) => setNote(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && hasModKey(event)) {
                event.preventDefault();
                void send();
              }
            }}
          />
        </Field>
        <Switch checked={share} onCheckedChange={setShare} label="Share the question and reply with the Zobrin team" />
        <Switch checked={notify} onCheckedChange={setNotify} label="Tell me when someone looks at this" />
        <p className="ask-report__notice">
          {share ? (chosen?.notice ?? SHARED_NOTICE) : PRIVATE_NOTICE}
          {notify ? ` ${notifyNotice}` : ''}
        </p>
        {problem && <p role="alert" className="ask-report__problem">{problem}</p>}
      </div>
    </Dialog>
  );
}

import QRCode from 'qrcode';
import { useCallback, useEffect, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextInput } from '../../core/ui/field';
import { SecretDialog } from '../../core/ui/secret-dialog';
import { Skeleton } from '../../core/ui/skeleton';
import { authenticatorDigits, fetchMfaEnabled } from './security-api';

const QR_SIZE = 180;

/** The otpauth address drawn as a QR code by the page itself, as an SVG image; nothing leaves the page. */
function QrImage({ value }: { value: string }) {
  const [src, setSrc] = useState<string | null>(null);
  useEffect(() => {
    let stale = false;
    void QRCode.toString(value, { type: 'svg', margin: 1, width: QR_SIZE, errorCorrectionLevel: 'M' }).then((svg) => {
      if (!stale) setSrc(`data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`);
    });
    return () => {
      stale = true;
    };
  }, [value]);
  return src ? <img src={src} width={QR_SIZE} height={QR_SIZE} alt="QR code for your authenticator app" /> : <Skeleton shape="block" height={11.25} />;
}

function CodeField({ label, value, onChange }: { label: string; value: string; onChange: (code: string) => void }) {
  return (
    <Field label={label}>
      <TextInput inputMode="numeric" autoComplete="one-time-code" placeholder="000000" value={value} onChange={(event) => onChange(authenticatorDigits(event.target.value))} />
    </Field>
  );
}

/** Two-factor sign-in with an authenticator app: enrolment with recovery codes shown once, and disabling with a code. */
export function TwoFactor() {
  const [enabled, setEnabled] = useState<boolean | null>(null);
  const [enrolment, setEnrolment] = useState<{ secret: string; otpauth_url: string } | null>(null);
  const [code, setCode] = useState('');
  const [codeError, setCodeError] = useState<string | null>(null);
  const [recoveryCodes, setRecoveryCodes] = useState<string[] | null>(null);
  const [disabling, setDisabling] = useState(false);
  const [busy, setBusy] = useState(false);

  const load = useCallback(() => {
    fetchMfaEnabled()
      .then(setEnabled)
      .catch(() => setEnabled(false));
  }, []);
  useEffect(load, [load]);

  const closeDialogs = () => {
    setEnrolment(null);
    setDisabling(false);
    setCode('');
    setCodeError(null);
  };

  const start = async () => {
    setBusy(true);
    try {
      setEnrolment((await apiClient.post<{ data: { secret: string; otpauth_url: string } }>('/me/mfa/enroll/start', {}, { silent: true })).data);
    } catch {
      toast.error("Couldn't start MFA enrollment");
    } finally {
      setBusy(false);
    }
  };

  const verify = async () => {
    setBusy(true);
    setCodeError(null);
    try {
      const reply = await apiClient.post<{ data: { recovery_codes: string[] } }>('/me/mfa/enroll/verify', { code }, { silent: true });
      closeDialogs();
      load();
      setRecoveryCodes(reply.data.recovery_codes);
    } catch {
      setCodeError('Invalid code — try again');
    } finally {
      setBusy(false);
    }
  };

  const disable = async () => {
    setBusy(true);
    setCodeError(null);
    try {
      await apiClient.post('/me/mfa/disable', { code }, { silent: true });
      closeDialogs();
      toast.success('MFA disabled');
      load();
    } catch {
      setCodeError('Invalid code');
    } finally {
      setBusy(false);
    }
  };

  return (
    <Card as="section" title="Two-factor authentication" labelledBy="two-factor-title">
      <p className="settings-page__note">Adds a one-time code from an authenticator app on top of your password / SSO sign-in. Strongly recommended.</p>
      {enabled === null ? (
        <Skeleton />
      ) : (
        <div className="settings-page__row">
          <Badge tone={enabled ? 'success' : 'neutral'}>{enabled ? 'Enabled' : 'Not enabled'}</Badge>
          {enabled ? (
            <Button size="sm" tone="danger" onClick={() => setDisabling(true)}>
              Disable
            </Button>
          ) : (
            <Button size="sm" tone="primary" loading={busy && !enrolment} onClick={() => void start()}>
              Set up authenticator
            </Button>
          )}
        </div>
      )}
      <Dialog
        open={enrolment !== null}
        onOpenChange={(open) => !open && closeDialogs()}
        title="Set up two-factor authentication"
        description="Scan the QR or paste the secret into your authenticator app, then enter the 6-digit code to confirm."
        footer={
          <>
            <Button onClick={closeDialogs}>Cancel</Button>
            <Button tone="primary" loading={busy} disabled={code.length !== 6} onClick={() => void verify()}>
              {busy ? 'Verifying…' : 'Verify'}
            </Button>
          </>
        }
      >
        {enrolment && (
          <div className="settings-page__stack">
            <QrImage value={enrolment.otpauth_url} />
            <div>
              <span className="settings-page__note">Or paste this secret:</span>
              <pre className="ui-secret__value" data-testid="mfa-secret">
                {enrolment.secret}
              </pre>
            </div>
            <form
              onSubmit={(event) => {
                event.preventDefault();
                if (code.length === 6) void verify();
              }}
            >
              <CodeField label="6-digit code from your app:" value={code} onChange={setCode} />
            </form>
            {codeError && <p className="settings-page__failed" role="alert">{codeError}</p>}
          </div>
        )}
      </Dialog>
      <SecretDialog
        secret={recoveryCodes}
        title="Save your recovery codes"
        warning="Use one of these if you lose access to your authenticator. Each works only once. We can't show them again."
        acknowledgeLabel="I've saved them"
        onAcknowledge={() => setRecoveryCodes(null)}
      />
      <Dialog
        open={disabling}
        onOpenChange={(open) => !open && closeDialogs()}
        title="Disable two-factor?"
        description="Enter your current authenticator code to confirm. Your account becomes less protected after this."
        size="sm"
        footer={
          <>
            <Button onClick={closeDialogs}>Cancel</Button>
            <Button tone="danger" loading={busy} disabled={code.length !== 6} onClick={() => void disable()}>
              Disable
            </Button>
          </>
        }
      >
        <CodeField label="Authenticator code" value={code} onChange={setCode} />
        {codeError && <p className="settings-page__failed" role="alert">{codeError}</p>}
      </Dialog>
    </Card>
  );
}

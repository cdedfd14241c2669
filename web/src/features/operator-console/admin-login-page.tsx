import { useState, type FormEvent } from 'react';
import { Link, Navigate, useNavigate } from 'react-router';
import { getAccessToken } from '../../core/api/token-store';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Field, TextInput } from '../../core/ui/field';
import { KeyRound, Lock } from '../../core/ui/icons';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { adminApi, getAdminSessionToken, NOT_LOGGED_IN_MESSAGE } from './admin-api';
import { passkeysSupported, registerPasskey, signInWithPasskey, UNSUPPORTED_MESSAGE } from './passkey-sign-in';
import { useAdminData } from './use-admin-data';
import './operator-console.css';

type Busy = 'register' | 'sign-in' | null;

/** The console's sign-in: a signed-in operator registers a passkey for this device, then signs in with it. */
export function AdminLoginPage() {
  const navigate = useNavigate();
  const signedIn = Boolean(getAccessToken());
  const operator = useAdminData(() => (signedIn ? adminApi.session() : Promise.resolve(undefined)));
  const [label, setLabel] = useState('');
  const [busy, setBusy] = useState<Busy>(null);
  const [problem, setProblem] = useState<string | null>(null);
  const [registered, setRegistered] = useState(false);
  const supported = passkeysSupported();

  if (signedIn && getAdminSessionToken()) return <Navigate to="/admin" replace />;

  const run = async (kind: Exclude<Busy, null>, step: () => Promise<void>) => {
    setBusy(kind);
    setProblem(null);
    try {
      await step();
      return true;
    } catch (error) {
      setProblem((error as Error).message);
      return false;
    } finally {
      setBusy(null);
    }
  };

  const register = async (event: FormEvent) => {
    event.preventDefault();
    if (label.trim() === '') {
      setProblem('Give this device a name, such as "Work laptop".');
      return;
    }
    if (await run('register', () => registerPasskey(label.trim()))) {
      setRegistered(true);
      setLabel('');
      operator.reload();
    }
  };

  const signIn = async () => {
    if (await run('sign-in', signInWithPasskey)) navigate('/admin', { replace: true });
  };

  const body = () => {
    if (!signedIn) {
      return (
        <p className="admin-login__message" role="alert">
          {NOT_LOGGED_IN_MESSAGE}. <Link to="/login?redirect=/admin/login">Sign in to Zobrin</Link>, then come back here.
        </p>
      );
    }
    if (operator.loading && !operator.data) {
      return (
        <LoadingRegion label="Checking your account">
          <Skeleton lines={3} />
        </LoadingRegion>
      );
    }
    if (operator.error) {
      const notOperator = operator.error.code === 'NOT_OPERATOR';
      return (
        <div className="admin-login__message" role="alert">
          <p>{operator.error.message}</p>
          {notOperator && (
            <p className="admin-muted">
              Only the people listed in <code>ZOBRIN_SERVER_OPERATOR_EMAILS</code> may use this console. Ask whoever runs this server to add your
              address, or sign in to Zobrin with an operator's account.
            </p>
          )}
          {!notOperator && (
            <Button onClick={operator.reload} size="sm">
              Try again
            </Button>
          )}
        </div>
      );
    }
    const identity = operator.data!;
    return (
      <>
        <p className="admin-muted">
          Signed in to Zobrin as <strong>{identity.email}</strong>.
        </p>
        {!supported && (
          <p className="admin-login__message" role="alert">
            {UNSUPPORTED_MESSAGE}
          </p>
        )}
        {problem && (
          <p className="admin-login__message" role="alert">
            {problem}
          </p>
        )}
        {registered && (
          <p className="admin-login__note" role="status">
            Passkey registered. Sign in with it to open the console.
          </p>
        )}
        <div className="admin-login__actions">
          <Button tone="primary" icon={KeyRound} wide loading={busy === 'sign-in'} disabled={!supported || !identity.has_passkey || busy !== null} onClick={signIn}>
            Sign in with passkey
          </Button>
          {!identity.has_passkey && <p className="admin-muted">No passkey is registered for your account yet: register this device first.</p>}
        </div>
        {!identity.has_passkey && (
          <form className="admin-login__register" onSubmit={register} aria-label="Register a passkey">
            <h2 className="admin-section-title">Register this device</h2>
            <Field label="Device label" hint="A name you will recognise later, such as “Work laptop”.">
              <TextInput value={label} maxLength={60} onChange={(event) => setLabel(event.target.value)} disabled={!supported} />
            </Field>
            <Button type="submit" loading={busy === 'register'} disabled={!supported || busy !== null}>
              Register passkey
            </Button>
          </form>
        )}
      </>
    );
  };

  return (
    <div className="admin-login">
      <Card variant="warm" padding="lg" as="section" labelledBy="admin-login-title">
        <div className="admin-login__head">
          <Lock size={20} aria-hidden="true" />
          <h1 id="admin-login-title" className="admin-page-title">
            Operator sign-in
          </h1>
        </div>
        {body()}
      </Card>
    </div>
  );
}

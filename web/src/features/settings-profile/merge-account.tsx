import { useState } from 'react';
import { Trans, useTranslation } from 'react-i18next';
import { apiClient } from '../../core/api/api-client';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Field, TextInput } from '../../core/ui/field';
import './profile-texts';

export const MERGE_WORD = 'MERGE';

/** "Confirm merge" needs exactly MERGE typed and the six-digit code mailed to the other address. */
export function canConfirmMerge(confirmation: string, code: string): boolean {
  return confirmation === MERGE_WORD && /^\d{6}$/.test(code);
}

/**
 * Merging a second account into this one. The other address proves it is the user's: a code is mailed there
 * when they continue, and the merge is refused without it.
 */
export function MergeAccount() {
  const { t } = useTranslation();
  const [email, setEmail] = useState('');
  const [step, setStep] = useState<'email' | 'confirm'>('email');
  const [confirmation, setConfirmation] = useState('');
  const [code, setCode] = useState('');
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState<'merged' | 'failed' | null>(null);

  const proceed = async () => {
    setBusy(true);
    setOutcome(null);
    try {
      await apiClient.post('/auth/merge-accounts/request', { secondary_email: email.trim() });
      setStep('confirm');
    } catch {
      // The API client has shown the server's reason.
    } finally {
      setBusy(false);
    }
  };

  const reset = () => {
    setStep('email');
    setConfirmation('');
    setCode('');
  };

  const confirm = async () => {
    setBusy(true);
    try {
      await apiClient.post('/auth/merge-accounts', { secondary_email: email.trim(), confirmation: MERGE_WORD, code }, { silent: true });
      setOutcome('merged');
      setEmail('');
      reset();
    } catch {
      setOutcome('failed');
    } finally {
      setBusy(false);
    }
  };

  return (
    <Card as="section" title={t('settingsProfile.mergeTitle')} labelledBy="merge-account-title">
      <div className="settings-page__stack">
        <p className="settings-page__note">{t('settingsProfile.mergeDesc')}</p>
        {step === 'email' ? (
          <div className="settings-page__row">
            <Field label={t('settingsProfile.secondaryEmail')}>
              <TextInput type="email" value={email} onChange={(event) => setEmail(event.target.value)} />
            </Field>
            <Button disabled={email.trim() === ''} loading={busy} onClick={() => void proceed()}>
              {t('common.continue')}
            </Button>
          </div>
        ) : (
          <div className="settings-page__stack">
            <p role="alert">
              <strong>{t('settingsProfile.mergeWarningLabel')}</strong>{' '}
              <Trans i18nKey="settingsProfile.mergeWarningBody" values={{ email: email.trim() }} components={{ strong: <strong /> }} />
            </p>
            <Field label={t('profile:mergeCode')} hint={t('profile:mergeCodeHint')}>
              <TextInput inputMode="numeric" placeholder="000000" value={code} onChange={(event) => setCode(event.target.value.replace(/\D/g, '').slice(0, 6))} />
            </Field>
            <Field label={t('settingsProfile.typeMergeToConfirm')}>
              <TextInput placeholder={MERGE_WORD} value={confirmation} onChange={(event) => setConfirmation(event.target.value)} />
            </Field>
            <div className="settings-page__row">
              <Button tone="danger" disabled={!canConfirmMerge(confirmation, code)} loading={busy} onClick={() => void confirm()}>
                {t('settingsProfile.confirmMerge')}
              </Button>
              <Button tone="ghost" onClick={reset}>
                {t('common.cancel')}
              </Button>
            </div>
          </div>
        )}
        {outcome === 'merged' && <p className="settings-page__saved" role="status">{t('settingsProfile.mergeSuccess')}</p>}
        {outcome === 'failed' && <p className="settings-page__failed" role="alert">{t('settingsProfile.mergeFailed')}</p>}
      </div>
    </Card>
  );
}

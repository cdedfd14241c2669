// The passkey ceremonies of the console's sign-in: the browser makes or uses the passkey, the server checks it.
import { browserSupportsWebAuthn, startAuthentication, startRegistration } from '@simplewebauthn/browser';
import { adminRequest, setAdminSessionToken } from './admin-api';

export const UNSUPPORTED_MESSAGE = 'This browser cannot use passkeys. Open the console in a current browser with a passkey or security key.';
export const CANCELLED_MESSAGE = 'The passkey request was cancelled or timed out. Try again when your device is ready.';

export class PasskeyCeremonyError extends Error {}

export const passkeysSupported = () => browserSupportsWebAuthn();

/** Reads what went wrong in the browser's part of a ceremony as a sentence the operator can act on. */
function ceremonyFailure(error: unknown): Error {
  const name = (error as { name?: string; cause?: { name?: string } })?.cause?.name ?? (error as { name?: string })?.name;
  if (name === 'NotAllowedError' || name === 'AbortError') return new PasskeyCeremonyError(CANCELLED_MESSAGE);
  if (name === 'InvalidStateError') return new PasskeyCeremonyError('This device already holds a passkey for your account: sign in with it instead.');
  return new PasskeyCeremonyError((error as Error)?.message || CANCELLED_MESSAGE);
}

async function inBrowser<T>(ceremony: () => Promise<T>): Promise<T> {
  if (!browserSupportsWebAuthn()) throw new PasskeyCeremonyError(UNSUPPORTED_MESSAGE);
  try {
    return await ceremony();
  } catch (error) {
    throw ceremonyFailure(error);
  }
}

export async function registerPasskey(deviceLabel: string): Promise<void> {
  const options = await adminRequest<{ data: Parameters<typeof startRegistration>[0]['optionsJSON'] }>('/webauthn/register/start', {
    method: 'POST',
    withoutSession: true,
  });
  const response = await inBrowser(() => startRegistration({ optionsJSON: options.data }));
  await adminRequest('/webauthn/register/finish', { method: 'POST', body: { response, device_label: deviceLabel }, withoutSession: true });
}

export async function signInWithPasskey(): Promise<void> {
  const options = await adminRequest<{ data: Parameters<typeof startAuthentication>[0]['optionsJSON'] }>('/webauthn/auth/start', {
    method: 'POST',
    withoutSession: true,
  });
  const response = await inBrowser(() => startAuthentication({ optionsJSON: options.data }));
  const answer = await adminRequest<{ data: { token: string } }>('/webauthn/auth/finish', { method: 'POST', body: { response }, withoutSession: true });
  setAdminSessionToken(answer.data.token);
}

import { describe, expect, it } from 'vitest';
import { newToken } from './secrets.js';
import { redactSecrets } from './redaction.js';

describe('redactSecrets', () => {
  const token = newToken('zrt');

  it.each([
    [`refresh ${token} failed`, 'refresh [redacted] failed'],
    ['Authorization: Bearer abc.def-ghi', 'Authorization: Bearer [redacted]'],
    ['GET /v1/stream?token=abc&x=1', 'GET /v1/stream?token=[redacted]&x=1'],
    ['/login?magic_token=xyz#intent=a', '/login?magic_token=[redacted]#intent=a'],
    ['/accept-invite?invite_token=q1w2', '/accept-invite?invite_token=[redacted]'],
    ['{"refresh_token":"plain-secret","email":"a@b.c"}', '{"refresh_token":"[redacted]","email":"a@b.c"}'],
    ['Your sign-in code is 123456. It expires', 'Your sign-in code is [redacted]. It expires'],
    ['Subject: Your Zobrin sign-in code: 042911', 'Subject: Your Zobrin sign-in code: [redacted]'],
  ])('redacts %s', (text, expected) => {
    expect(redactSecrets(text)).toBe(expected);
  });

  it.each([
    '{"error":{"code":"BAD_REQUEST","message":"Title must be 1–500 characters"}}',
    'listening on http://127.0.0.1:3000',
    'session ses_0123 took 123456 ms',
  ])('leaves ordinary text alone: %s', (text) => {
    expect(redactSecrets(text)).toBe(text);
  });
});

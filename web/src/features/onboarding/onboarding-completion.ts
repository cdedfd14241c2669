import { apiClient } from '../../core/api/api-client';

/** Reports a finished onboarding step; failures never block the wizard. */
export function completeStep(step: string): Promise<unknown> {
  return apiClient.post(`/onboarding/steps/${step}/complete`, undefined, { silent: true }).catch(() => undefined);
}

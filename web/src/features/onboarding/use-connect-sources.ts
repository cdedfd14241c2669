import { useState } from 'react';
import { ApiError, apiClient } from '../../core/api/api-client';
import { navigateFullPage } from '../../core/api/page-location';
import { completeStep } from './onboarding-completion';
import { RESUME_STEP_KEY, type StepId } from './onboarding-steps';

const CALENDAR_FAILED = 'Could not connect Google Calendar. You can try again from Settings.';
const GITHUB_FAILED = 'Could not connect GitHub. You can try again from Settings.';
const messageOf = (error: unknown, fallback: string) => (error instanceof ApiError && error.message ? error.message : fallback);

/** Connecting Google Calendar (with the provider round trip) and GitHub from the wizard. */
export function useConnectSources(stepId: StepId) {
  const [calendarConnected, setCalendarConnected] = useState(false);
  const [githubConnected, setGithubConnected] = useState(false);
  const [calendarError, setCalendarError] = useState<string | null>(null);
  const [githubError, setGithubError] = useState<string | null>(null);
  const [connecting, setConnecting] = useState(false);

  async function connectCalendar({ returning = false } = {}) {
    setCalendarError(null);
    setConnecting(true);
    try {
      const reply = await apiClient.post<{ data?: { needs_oauth?: boolean } }>('/connectors/google_calendar/connect', { config: {} }, { silent: true });
      if (reply?.data?.needs_oauth) {
        if (returning) {
          setCalendarError("Google didn't grant calendar access — try connecting again.");
          return;
        }
        sessionStorage.setItem('zobrin_oauth_return_to', '/onboarding');
        sessionStorage.setItem(RESUME_STEP_KEY, stepId);
        const link = await apiClient.get<{ data?: { url?: string }; url?: string }>('/auth/google/link');
        const url = link.data?.url ?? link.url;
        if (url) navigateFullPage(url);
        return;
      }
      setCalendarConnected(true);
      await completeStep('connect_source');
    } catch (error) {
      setCalendarError(messageOf(error, CALENDAR_FAILED));
    } finally {
      setConnecting(false);
    }
  }

  async function connectGithub() {
    setGithubError(null);
    setConnecting(true);
    try {
      const reply = await apiClient.post<{ data?: { needs_oauth?: boolean } }>('/connectors/github/connect', { config: {} }, { silent: true });
      if (reply?.data?.needs_oauth) {
        setGithubError('GitHub needs one more permission. Finish setup, then connect from Settings → Connectors.');
        return;
      }
      setGithubConnected(true);
      await completeStep('connect_source');
    } catch (error) {
      setGithubError(messageOf(error, GITHUB_FAILED));
    } finally {
      setConnecting(false);
    }
  }

  return { calendarConnected, githubConnected, calendarError, githubError, connecting, connectCalendar, connectGithub };
}

export type ConnectSources = ReturnType<typeof useConnectSources>;

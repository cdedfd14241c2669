import '@testing-library/jest-dom/vitest';
import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';
import { installFakeMatchMedia, resetMediaMatcher } from './fake-media';
// The translation engine starts as the entry module is evaluated; tests start it the same way.
import '../core/i18n/i18n';

installFakeMatchMedia();

afterEach(() => {
  cleanup();
  localStorage.clear();
  sessionStorage.clear();
  resetMediaMatcher();
});

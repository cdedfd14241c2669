import '@testing-library/jest-dom/vitest';
import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';
import { installFakeMatchMedia, resetMediaMatcher } from './fake-media';

installFakeMatchMedia();

afterEach(() => {
  cleanup();
  localStorage.clear();
  sessionStorage.clear();
  resetMediaMatcher();
});

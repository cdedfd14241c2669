import '@testing-library/jest-dom/vitest';
import { cleanup, configure } from '@testing-library/react';
import { afterEach } from 'vitest';
import { installFakeMatchMedia, resetMediaMatcher } from './fake-media';
// The translation engine starts as the entry module is evaluated; tests start it the same way.
import '../core/i18n/i18n';

installFakeMatchMedia();
// jsdom lacks the layout calls the kit's popups (Radix) make.
Element.prototype.scrollIntoView ??= function scrollIntoView() {};
Element.prototype.hasPointerCapture ??= () => false;
Element.prototype.releasePointerCapture ??= function releasePointerCapture() {};
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};
// Whole-app tests share two cores with other suites: give awaited states time to show.
configure({ asyncUtilTimeout: 5_000 });

afterEach(() => {
  cleanup();
  localStorage.clear();
  sessionStorage.clear();
  resetMediaMatcher();
});

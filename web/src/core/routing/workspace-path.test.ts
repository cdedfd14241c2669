import { describe, expect, it } from 'vitest';
import { slugFromPath, workspacePath } from './workspace-path';

describe('workspacePath', () => {
  it.each([
    ['/', 'acme', '/w/acme'],
    ['/settings/profile', 'acme', '/w/acme/settings/profile'],
    ['/sessions?tab=x#top', 'acme', '/w/acme/sessions?tab=x#top'],
    ['/?tab=team', 'acme', '/w/acme?tab=team'],
    ['/login', 'acme', '/login'],
    ['/login?redirect=/x', 'acme', '/login?redirect=/x'],
    ['/auth/callback', 'acme', '/auth/callback'],
    ['/accept-invite', 'acme', '/accept-invite'],
    ['/style-preview', 'acme', '/style-preview'],
    ['/home-c', 'acme', '/home-c'],
    ['/onboarding', 'acme', '/onboarding'],
    ['/admin', 'acme', '/admin'],
    ['/admin/workspaces', 'acme', '/admin/workspaces'],
    ['/w/other/tasks', 'acme', '/w/other/tasks'],
    ['tasks/1', 'acme', 'tasks/1'],
    ['../settings', 'acme', '../settings'],
    ['/tasks', null, '/tasks'],
    ['/tasks', undefined, '/tasks'],
    ['/tasks', '', '/tasks'],
  ])('%s with slug %s gives %s', (target, slug, expected) => {
    expect(workspacePath(target, slug)).toBe(expected);
  });

  it('rewrites only the path part of a structured target', () => {
    expect(workspacePath({ pathname: '/goals', search: '?a=1', hash: '#h' }, 'acme')).toEqual({
      pathname: '/w/acme/goals',
      search: '?a=1',
      hash: '#h',
    });
    expect(workspacePath({ search: '?a=1' }, 'acme')).toEqual({ search: '?a=1' });
    expect(workspacePath({ pathname: '/login' }, 'acme')).toEqual({ pathname: '/login' });
  });
});

describe('slugFromPath', () => {
  it.each([
    ['/w/acme', 'acme'],
    ['/w/acme/tasks/3', 'acme'],
    ['/tasks', null],
    ['/w/', null],
    ['/wx/acme', null],
  ])('%s gives %s', (path, slug) => {
    expect(slugFromPath(path)).toBe(slug);
  });
});

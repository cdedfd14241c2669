import { Link, NavLink, type LinkProps, type NavLinkProps } from 'react-router';
import { workspacePath } from './workspace-path';
import { useCurrentSlug } from './use-workspace-navigate';

/** An in-app link whose target carries the current workspace prefix. */
export function WorkspaceLink({ to, ...rest }: LinkProps) {
  return <Link to={workspacePath(to, useCurrentSlug())} {...rest} />;
}

/** A navigation-menu link that marks itself active; its target carries the current workspace prefix. */
export function WorkspaceNavLink({ to, ...rest }: NavLinkProps) {
  return <NavLink to={workspacePath(to, useCurrentSlug())} {...rest} />;
}

// The application facility: identity of the running application.
import { invoke } from './core';

export function getAppVersion(): Promise<string> {
  return invoke<string>('plugin:app|version');
}

import { useEffect, useState } from 'react';
import { useAuth } from '../../core/auth/auth-provider';
import { changePrefs, normalisePrefs, PREFS_CHANGED_EVENT, PREFS_KEY, readPrefs, storePrefs, type ItemGroup, type StatusbarPrefs } from './statusbar-prefs';

/** The status-bar preferences, following this tab's other views, other tabs and the account's copy. */
export function useStatusbarPrefs(): [StatusbarPrefs, (group: ItemGroup, on: boolean) => void] {
  const { user } = useAuth();
  const [prefs, setPrefs] = useState(readPrefs);
  const accountPrefs = user?.statusbar_prefs;

  useEffect(() => {
    const follow = () => setPrefs(readPrefs());
    const onStorage = (event: StorageEvent) => event.key === PREFS_KEY && follow();
    window.addEventListener(PREFS_CHANGED_EVENT, follow);
    window.addEventListener('storage', onStorage);
    return () => {
      window.removeEventListener(PREFS_CHANGED_EVENT, follow);
      window.removeEventListener('storage', onStorage);
    };
  }, []);

  // The account's copy replaces the local one when the user record loads.
  useEffect(() => {
    if (accountPrefs && typeof accountPrefs === 'object') storePrefs(normalisePrefs(accountPrefs));
  }, [accountPrefs]);

  const set = (group: ItemGroup, on: boolean) => changePrefs({ ...readPrefs(), [group]: on });
  return [prefs, set];
}

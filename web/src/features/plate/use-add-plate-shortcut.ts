import { useEffect } from 'react';
import { hasModKey } from '../../core/ui/kbd';

/** The cancellable window event that the first open plate panel takes. */
export const ADD_PLATE_EVENT = 'zobrin:add-plate';

let installed = 0;
function onKeyDown(event: KeyboardEvent) {
  if (!hasModKey(event) || !event.shiftKey || event.key.toLowerCase() !== 'p') return;
  event.preventDefault();
  event.stopPropagation();
  window.dispatchEvent(new Event(ADD_PLATE_EVENT, { cancelable: true }));
}

/** ⌘⇧P / Ctrl+Shift+P anywhere, caught before other handlers, while any plate panel is mounted. */
export function useAddPlateShortcut(): void {
  useEffect(() => {
    if (installed === 0) window.addEventListener('keydown', onKeyDown, { capture: true });
    installed += 1;
    return () => {
      installed -= 1;
      if (installed === 0) window.removeEventListener('keydown', onKeyDown, { capture: true });
    };
  }, []);
}

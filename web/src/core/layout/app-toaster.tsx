import { Toaster } from 'sonner';
import { useMobileMode } from './use-media-query';

export const TOAST_DURATION_MS = 4_000;
const MOBILE_BOTTOM_OFFSET = 64;

/** The toast stack: bottom right, rich colours, a close button, lifted above the bottom bar in mobile mode. */
export function AppToaster() {
  const mobile = useMobileMode();
  const offset = mobile ? { bottom: MOBILE_BOTTOM_OFFSET } : undefined;
  return (
    <Toaster
      position="bottom-right"
      richColors
      closeButton
      duration={TOAST_DURATION_MS}
      offset={offset}
      mobileOffset={offset}
    />
  );
}

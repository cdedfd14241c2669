import { Toaster } from 'sonner';
import { toasterStyle } from '../ui/toast-style';
import { useMobileMode } from './use-media-query';

export const TOAST_DURATION_MS = 4_000;
const MOBILE_BOTTOM_OFFSET = 64;

/** The toast stack: bottom right, the kit's toast style, a close button, lifted above the bottom bar in mobile mode. */
export function AppToaster() {
  const mobile = useMobileMode();
  const offset = mobile ? { bottom: MOBILE_BOTTOM_OFFSET } : undefined;
  return (
    <Toaster
      {...toasterStyle}
      position="bottom-right"
      closeButton
      duration={TOAST_DURATION_MS}
      offset={offset}
      mobileOffset={offset}
    />
  );
}

import type { ToasterProps } from 'sonner';

/**
 * The kit's look for sonner's toasts. Colours come from the tokens (ui.css sets sonner's colour variables), so
 * the stack follows the colour scheme; these class names add the kit's type, radius and shadow.
 */
export const toasterStyle: Pick<ToasterProps, 'theme' | 'richColors' | 'toastOptions'> = {
  theme: 'system',
  richColors: true,
  toastOptions: {
    classNames: {
      toast: 'ui-toast',
      title: 'ui-toast__title',
      description: 'ui-toast__description',
      actionButton: 'ui-toast__action',
      cancelButton: 'ui-toast__cancel',
    },
  },
};

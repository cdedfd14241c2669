import { registerFeatureTexts } from '../../core/i18n/feature-texts';

// Profile texts beyond the application tables: the proof step of an account merge. Namespace "profile".
registerFeatureTexts('profile', {
  en: {
    mergeCode: 'Code e-mailed to that address',
    mergeCodeHint: 'We sent a 6-digit code there to check the account is yours.',
  },
  es: {
    mergeCode: 'Código enviado a esa dirección',
    mergeCodeHint: 'Enviamos allí un código de 6 dígitos para comprobar que la cuenta es tuya.',
  },
});

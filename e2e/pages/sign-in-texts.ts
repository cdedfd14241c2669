// The sign-in page's own texts in the languages the journeys check, quoted exactly as the product shows them.
export type SignInLanguage = 'en' | 'es' | 'de';

export interface SignInTexts {
  tagline: string;
  cardTitle: string;
  cardSub: string;
  signInWithGoogle: string;
  or: string;
  sendCode: string;
  codeSentTo: string;
  logIn: string;
  useDifferentEmail: string;
  codeInvalid: string;
  sendFailed: string;
  terms: string;
  privacy: string;
}

export const SIGN_IN_TEXTS: Record<SignInLanguage, SignInTexts> = {
  en: {
    tagline: 'Work intelligence for humans and agents',
    cardTitle: 'Sign in — or create your workspace',
    cardSub: 'New here? Pick any option — your workspace is created automatically. Free for individuals, no credit card.',
    signInWithGoogle: 'Sign in with Google',
    or: 'or',
    sendCode: 'Send login code',
    codeSentTo: 'We sent a 6-digit code to',
    logIn: 'Log in',
    useDifferentEmail: 'Use a different email',
    codeInvalid: 'Invalid or expired code. Please try again.',
    sendFailed: 'Failed to send code. Please try again.',
    terms: 'Terms',
    privacy: 'Privacy Policy',
  },
  es: {
    tagline: 'Inteligencia de trabajo para humanos y agentes',
    cardTitle: 'Inicia sesión — o crea tu espacio de trabajo',
    cardSub:
      '¿Nuevo por aquí? Elige cualquier opción — tu espacio de trabajo se crea automáticamente. Gratis para individuos, sin tarjeta de crédito.',
    signInWithGoogle: 'Inicia sesión con Google',
    or: 'o',
    sendCode: 'Enviar código de acceso',
    codeSentTo: 'Enviamos un código de 6 dígitos a',
    logIn: 'Iniciar sesión',
    useDifferentEmail: 'Usar otro correo',
    codeInvalid: 'Código inválido o expirado. Inténtalo de nuevo.',
    sendFailed: 'No se pudo enviar el código. Inténtalo de nuevo.',
    terms: 'Términos',
    privacy: 'Política de Privacidad',
  },
  de: {
    tagline: 'Work Intelligence für Menschen und Agenten',
    cardTitle: 'Melde dich an — oder erstelle deinen Workspace',
    cardSub:
      'Neu hier? Wähle eine beliebige Option — dein Workspace wird automatisch erstellt. Kostenlos für Einzelpersonen, keine Kreditkarte nötig.',
    signInWithGoogle: 'Mit Google anmelden',
    or: 'oder',
    sendCode: 'Login-Code senden',
    codeSentTo: 'Wir haben einen 6-stelligen Code gesendet an',
    logIn: 'Anmelden',
    useDifferentEmail: 'Andere E-Mail-Adresse verwenden',
    codeInvalid: 'Code ungültig oder abgelaufen. Bitte versuche es erneut.',
    sendFailed: 'Code konnte nicht gesendet werden. Bitte versuche es erneut.',
    terms: 'Nutzungsbedingungen',
    privacy: 'Datenschutzerklärung',
  },
};

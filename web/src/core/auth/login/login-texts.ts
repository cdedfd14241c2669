// The sign-in page's own texts, in the four languages it speaks (the application tables know only two).
import type { LanguageCode } from '../../i18n/languages';

export type LoginTextKey =
  | 'tagline'
  | 'cardTitle'
  | 'cardSub'
  | 'signedInTitle'
  | 'signedInAs'
  | 'continueCta'
  | 'signOutAndSwitch'
  | 'signingOut'
  | 'authFailed'
  | 'signInWith'
  | 'redirecting'
  | 'or'
  | 'codeSentTo'
  | 'logIn'
  | 'verifying'
  | 'useDifferentEmail'
  | 'emailPlaceholder'
  | 'sendCode'
  | 'sending'
  | 'legalPre'
  | 'terms'
  | 'legalMid'
  | 'privacy'
  | 'legalPost'
  | 'send_failed'
  | 'code_invalid'
  | 'magic_invalid'
  | 'resendCode'
  | 'resendCodeIn'
  | 'codeResent'
  | 'code_locked'
  | 'send_rate_limited'
  | 'mfaTitle'
  | 'mfaSub'
  | 'mfaCodeLabel'
  | 'mfaVerify'
  | 'mfa_invalid'
  | 'mfa_expired';

type LoginTexts = Record<LoginTextKey, string>;

const en: LoginTexts = {
  tagline: 'Work intelligence for humans and agents',
  cardTitle: 'Sign in — or create your workspace',
  cardSub: 'New here? Pick any option — your workspace is created automatically. Free for individuals, no credit card.',
  signedInTitle: "You're already signed in",
  signedInAs: 'Signed in as',
  continueCta: 'Continue',
  signOutAndSwitch: 'Sign out and use a different account',
  signingOut: 'Signing out...',
  authFailed: 'Authentication failed. Please try again.',
  signInWith: 'Sign in with {provider}',
  redirecting: 'Redirecting...',
  or: 'or',
  codeSentTo: 'We sent a 6-digit code to',
  logIn: 'Log in',
  verifying: 'Verifying...',
  useDifferentEmail: 'Use a different email',
  emailPlaceholder: 'you@company.com',
  sendCode: 'Send login code',
  sending: 'Sending...',
  legalPre: 'By continuing you agree to the ',
  terms: 'Terms',
  legalMid: ' and ',
  privacy: 'Privacy Policy',
  legalPost: '.',
  send_failed: 'Failed to send code. Please try again.',
  code_invalid: 'Invalid or expired code. Please try again.',
  magic_invalid: 'Magic link is invalid or expired. Please request a new one.',
  resendCode: 'Resend code',
  resendCodeIn: 'Resend code in {seconds} s',
  codeResent: 'We sent you a new code.',
  code_locked: 'Too many wrong attempts. Please wait a moment, then try again or request a new code.',
  send_rate_limited: 'Too many code requests. Please wait a few minutes and try again.',
  mfaTitle: 'Two-factor authentication',
  mfaSub: 'Enter the 6-digit code from your authenticator app, or one of your recovery codes.',
  mfaCodeLabel: 'Authentication code',
  mfaVerify: 'Verify',
  mfa_invalid: 'Invalid code — try again',
  mfa_expired: 'This sign-in has expired. Please sign in again.',
};

const es: LoginTexts = {
  tagline: 'Inteligencia de trabajo para humanos y agentes',
  cardTitle: 'Inicia sesión — o crea tu espacio de trabajo',
  cardSub:
    '¿Nuevo por aquí? Elige cualquier opción — tu espacio de trabajo se crea automáticamente. Gratis para individuos, sin tarjeta de crédito.',
  signedInTitle: 'Ya tienes una sesión iniciada',
  signedInAs: 'Sesión iniciada como',
  continueCta: 'Continuar',
  signOutAndSwitch: 'Cerrar sesión y usar otra cuenta',
  signingOut: 'Cerrando sesión...',
  authFailed: 'La autenticación falló. Inténtalo de nuevo.',
  signInWith: 'Inicia sesión con {provider}',
  redirecting: 'Redirigiendo...',
  or: 'o',
  codeSentTo: 'Enviamos un código de 6 dígitos a',
  logIn: 'Iniciar sesión',
  verifying: 'Verificando...',
  useDifferentEmail: 'Usar otro correo',
  emailPlaceholder: 'tu@empresa.com',
  sendCode: 'Enviar código de acceso',
  sending: 'Enviando...',
  legalPre: 'Al continuar aceptas los ',
  terms: 'Términos',
  legalMid: ' y la ',
  privacy: 'Política de Privacidad',
  legalPost: '.',
  send_failed: 'No se pudo enviar el código. Inténtalo de nuevo.',
  code_invalid: 'Código inválido o expirado. Inténtalo de nuevo.',
  magic_invalid: 'El enlace mágico es inválido o expiró. Solicita uno nuevo.',
  resendCode: 'Reenviar código',
  resendCodeIn: 'Reenviar código en {seconds} s',
  codeResent: 'Te enviamos un código nuevo.',
  code_locked: 'Demasiados intentos fallidos. Espera un momento y vuelve a intentarlo o solicita un código nuevo.',
  send_rate_limited: 'Demasiadas solicitudes de código. Espera unos minutos e inténtalo de nuevo.',
  mfaTitle: 'Autenticación en dos pasos',
  mfaSub: 'Introduce el código de 6 dígitos de tu app de autenticación, o uno de tus códigos de recuperación.',
  mfaCodeLabel: 'Código de autenticación',
  mfaVerify: 'Verificar',
  mfa_invalid: 'Código no válido — inténtalo de nuevo',
  mfa_expired: 'Este inicio de sesión ha caducado. Vuelve a iniciar sesión.',
};

const ptBR: LoginTexts = {
  tagline: 'Inteligência de trabalho para humanos e agentes',
  cardTitle: 'Entre — ou crie seu espaço de trabalho',
  cardSub:
    'Novo por aqui? Escolha qualquer opção — seu espaço de trabalho é criado automaticamente. Grátis para uso individual, sem cartão de crédito.',
  signedInTitle: 'Você já está conectado',
  signedInAs: 'Conectado como',
  continueCta: 'Continuar',
  signOutAndSwitch: 'Sair e usar outra conta',
  signingOut: 'Saindo...',
  authFailed: 'Falha na autenticação. Tente novamente.',
  signInWith: 'Entrar com {provider}',
  redirecting: 'Redirecionando...',
  or: 'ou',
  codeSentTo: 'Enviamos um código de 6 dígitos para',
  logIn: 'Entrar',
  verifying: 'Verificando...',
  useDifferentEmail: 'Usar outro e-mail',
  emailPlaceholder: 'voce@empresa.com.br',
  sendCode: 'Enviar código de acesso',
  sending: 'Enviando...',
  legalPre: 'Ao continuar, você concorda com os ',
  terms: 'Termos',
  legalMid: ' e a ',
  privacy: 'Política de Privacidade',
  legalPost: '.',
  send_failed: 'Não foi possível enviar o código. Tente novamente.',
  code_invalid: 'Código inválido ou expirado. Tente novamente.',
  magic_invalid: 'O link mágico é inválido ou expirou. Solicite um novo.',
  resendCode: 'Reenviar código',
  resendCodeIn: 'Reenviar código em {seconds} s',
  codeResent: 'Enviamos um novo código para você.',
  code_locked: 'Muitas tentativas incorretas. Aguarde um momento e tente novamente ou solicite um novo código.',
  send_rate_limited: 'Muitas solicitações de código. Aguarde alguns minutos e tente novamente.',
  mfaTitle: 'Autenticação em duas etapas',
  mfaSub: 'Digite o código de 6 dígitos do seu app autenticador ou um dos seus códigos de recuperação.',
  mfaCodeLabel: 'Código de autenticação',
  mfaVerify: 'Verificar',
  mfa_invalid: 'Código inválido — tente novamente',
  mfa_expired: 'Este login expirou. Entre novamente.',
};

const de: LoginTexts = {
  tagline: 'Work Intelligence für Menschen und Agenten',
  cardTitle: 'Melde dich an — oder erstelle deinen Workspace',
  cardSub:
    'Neu hier? Wähle eine beliebige Option — dein Workspace wird automatisch erstellt. Kostenlos für Einzelpersonen, keine Kreditkarte nötig.',
  signedInTitle: 'Du bist bereits angemeldet',
  signedInAs: 'Angemeldet als',
  continueCta: 'Weiter',
  signOutAndSwitch: 'Abmelden und ein anderes Konto verwenden',
  signingOut: 'Wird abgemeldet...',
  authFailed: 'Anmeldung fehlgeschlagen. Bitte versuche es erneut.',
  signInWith: 'Mit {provider} anmelden',
  redirecting: 'Weiterleitung...',
  or: 'oder',
  codeSentTo: 'Wir haben einen 6-stelligen Code gesendet an',
  logIn: 'Anmelden',
  verifying: 'Wird überprüft...',
  useDifferentEmail: 'Andere E-Mail-Adresse verwenden',
  emailPlaceholder: 'du@firma.de',
  sendCode: 'Login-Code senden',
  sending: 'Wird gesendet...',
  legalPre: 'Mit dem Fortfahren akzeptierst du die ',
  terms: 'Nutzungsbedingungen',
  legalMid: ' und die ',
  privacy: 'Datenschutzerklärung',
  legalPost: '.',
  send_failed: 'Code konnte nicht gesendet werden. Bitte versuche es erneut.',
  code_invalid: 'Code ungültig oder abgelaufen. Bitte versuche es erneut.',
  magic_invalid: 'Der Magic Link ist ungültig oder abgelaufen. Fordere einen neuen an.',
  resendCode: 'Code erneut senden',
  resendCodeIn: 'Code erneut senden in {seconds} s',
  codeResent: 'Wir haben dir einen neuen Code gesendet.',
  code_locked: 'Zu viele falsche Versuche. Warte einen Moment und versuche es erneut oder fordere einen neuen Code an.',
  send_rate_limited: 'Zu viele Code-Anfragen. Bitte warte ein paar Minuten und versuche es erneut.',
  mfaTitle: 'Zwei-Faktor-Authentifizierung',
  mfaSub: 'Gib den 6-stelligen Code aus deiner Authenticator-App oder einen deiner Wiederherstellungscodes ein.',
  mfaCodeLabel: 'Authentifizierungscode',
  mfaVerify: 'Bestätigen',
  mfa_invalid: 'Ungültiger Code — bitte erneut versuchen',
  mfa_expired: 'Diese Anmeldung ist abgelaufen. Bitte melde dich erneut an.',
};

const TABLES: Record<LanguageCode, LoginTexts> = { en, es, 'pt-BR': ptBR, de };

export type LoginTranslate = (key: LoginTextKey, values?: Record<string, string>) => string;

/** The sign-in page's translate function for one language; "{name}" placeholders are filled from `values`. */
export function loginTexts(language: LanguageCode): LoginTranslate {
  const table = TABLES[language];
  return (key, values = {}) => table[key].replace(/\{(\w+)\}/g, (whole, name: string) => values[name] ?? whole);
}

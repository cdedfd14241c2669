import { expect, type Locator, type Page } from '@playwright/test';
import { SIGN_IN_TEXTS, type SignInLanguage, type SignInTexts } from './sign-in-texts';

/** The sign-in page (/login): the language switcher, the provider buttons and the e-mailed code. */
export class SignInPage {
  readonly texts: SignInTexts;
  readonly heading: Locator;
  readonly tagline: Locator;
  readonly languageSwitcher: Locator;
  readonly emailField: Locator;
  readonly sendCodeButton: Locator;
  readonly codeField: Locator;
  readonly logInButton: Locator;
  readonly useDifferentEmailButton: Locator;
  readonly alert: Locator;

  constructor(
    readonly page: Page,
    readonly language: SignInLanguage = 'en',
  ) {
    const texts = SIGN_IN_TEXTS[language];
    this.texts = texts;
    this.heading = page.getByRole('heading', { level: 1 });
    this.tagline = page.getByText(texts.tagline, { exact: true });
    this.languageSwitcher = page.getByRole('navigation', { name: 'Language' });
    this.emailField = page.getByRole('textbox', { name: 'Email' });
    this.sendCodeButton = page.getByRole('button', { name: texts.sendCode });
    this.codeField = page.getByPlaceholder('000 000');
    this.logInButton = page.getByRole('button', { name: texts.logIn, exact: true });
    this.useDifferentEmailButton = page.getByRole('button', { name: texts.useDifferentEmail });
    this.alert = page.getByRole('alert');
  }

  /** The same page read in another language, e.g. after the switcher was used. */
  in(language: SignInLanguage): SignInPage {
    return new SignInPage(this.page, language);
  }

  async goto(query = ''): Promise<void> {
    await this.page.goto(`/login${query}`);
    await this.expectForm();
  }

  /** The form card, in this page's language, is what the user sees. */
  async expectForm(): Promise<void> {
    await expect(this.heading).toHaveText(this.texts.cardTitle);
    await expect(this.emailField).toBeVisible();
  }

  providerButton(provider: 'Google' | 'GitHub' | 'Microsoft'): Locator {
    const label = this.texts.signInWithGoogle.replace('Google', provider);
    return this.page.getByRole('button', { name: label });
  }

  languageButton(label: 'EN' | 'ES' | 'PT' | 'DE'): Locator {
    return this.languageSwitcher.getByRole('button', { name: label, exact: true });
  }

  /** Types the address, asks for a code and waits for the code step. */
  async requestCode(email: string): Promise<void> {
    await this.emailField.fill(email);
    await this.sendCodeButton.click();
    await expect(this.page.getByText(this.texts.codeSentTo)).toBeVisible();
    await expect(this.page.getByText(email, { exact: true })).toBeVisible();
    await expect(this.codeField).toBeFocused();
  }

  /** Types the code key by key, as a person would. */
  async typeCode(code: string): Promise<void> {
    await this.codeField.fill('');
    await this.codeField.pressSequentially(code);
  }

  async logIn(code: string): Promise<void> {
    await this.typeCode(code);
    await this.logInButton.click();
  }
}

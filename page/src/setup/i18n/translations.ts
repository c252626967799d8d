import i18next, { type i18n as Translator } from 'i18next';
import { initReactI18next } from 'react-i18next';
import { fallbackLanguage } from './fallbackLanguage';
import { texts } from './texts';

export const setupLanguages = [
  { value: 'uz', label: 'O‘zbekcha' },
  { value: 'ru', label: 'Русский' },
  { value: 'en', label: 'English' },
] as const;

/** The page's one translation layer; its current language is what every view shows. */
export const translator: Translator = i18next.createInstance();

const resources = Object.fromEntries(
  Object.entries(texts).map(([language, tree]) => [language, { translation: tree }]),
);

/** Starts the texts in the host's language, then marks the document with it. */
export async function initTranslations(language: string): Promise<void> {
  await translator.use(initReactI18next).init({
    resources,
    lng: language,
    fallbackLng: fallbackLanguage,
    // React escapes text itself; values go in as they are.
    interpolation: { escapeValue: false },
    returnNull: false,
  });
  document.documentElement.lang = language;
}

/** Makes `language` current; mounted views re-render with it on their own. */
export function switchLanguage(language: string): void {
  void translator.changeLanguage(language);
  document.documentElement.lang = language;
}

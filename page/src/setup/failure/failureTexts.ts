import { fallbackLanguage } from '../i18n/fallbackLanguage';
import { texts, type TextLanguage } from '../i18n/texts';

// The failure card reads the text table directly: it must not depend on the translation layer,
// which may be what failed.

export type FailureWords = (typeof texts)[TextLanguage]['setup']['pageFailure'] & { fallback: string };

export function failureWords(language: string): FailureWords {
  const known = (language in texts ? language : fallbackLanguage) as TextLanguage;
  const setup = texts[known].setup;
  return { ...setup.pageFailure, fallback: setup.fallback };
}

/** Fills `{{name}}` in a text. */
export const fill = (text: string, values: Record<string, string | number>) =>
  text.replace(/\{\{(\w+)\}\}/g, (whole, name: string) => (name in values ? String(values[name]) : whole));

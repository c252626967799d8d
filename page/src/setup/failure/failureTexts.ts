import { fallbackLanguage } from '../i18n/fallbackLanguage';
import { runCodeName } from '../i18n/runCodes';
import { texts, type TextLanguage } from '../i18n/texts';

// The failure card reads the text table directly: it must not depend on the translation layer,
// which may be what failed.

type SetupTexts = (typeof texts)[TextLanguage]['setup'];

export type FailureWords = SetupTexts['pageFailure'] &
  Pick<SetupTexts, 'fallback' | 'fallbackPending' | 'fallbackErrors' | 'runCodes'>;

export function failureWords(language: string): FailureWords {
  const known = (language in texts ? language : fallbackLanguage) as TextLanguage;
  const setup = texts[known].setup;
  const { fallback, fallbackPending, fallbackErrors, runCodes } = setup;
  return { ...setup.pageFailure, fallback, fallbackPending, fallbackErrors, runCodes };
}

/** Fills `{{name}}` in a text. */
export const fill = (text: string, values: Record<string, string | number>) =>
  text.replace(/\{\{(\w+)\}\}/g, (whole, name: string) => (name in values ? String(values[name]) : whole));

/** Why a run stopped, in the card's words. */
export const stopReason = (words: FailureWords, code: number) => fill(words.runCodes[runCodeName(code)], { code });

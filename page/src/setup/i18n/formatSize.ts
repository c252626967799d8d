import { fallbackLanguage } from './fallbackLanguage';
import { translator } from './translations';

const mibPerGib = 1024;

/** A size in whole MiB as the form shows it, in the translator's current language. */
export function formatSize(sizeMb: number, language: string = translator.language): string {
  if (sizeMb < mibPerGib) return translator.t('setup.sizeMb', { value: sizeMb, lng: language });
  // The default rounding takes halves away from zero: 1.25 GiB is written 1.3.
  const value = new Intl.NumberFormat(numberLocale(language), {
    minimumFractionDigits: 1,
    maximumFractionDigits: 1,
    useGrouping: true,
  }).format(sizeMb / mibPerGib);
  return translator.t('setup.sizeGb', { value, lng: language });
}

// Some web views carry trimmed locale data: Chromium's claims Uzbek but writes its numbers in the
// English way. Russian writes numbers as Uzbek does (decimal comma, a blank between thousands), so
// it stands in whenever the language's own data turns out to be missing.
const numberStandIns: Readonly<Record<string, string>> = { uz: 'ru' };

const sample = (locale: string) => new Intl.NumberFormat(locale).format(1234.5);

function hasOwnNumberData(locale: string): boolean {
  return Intl.NumberFormat.supportedLocalesOf(locale).length > 0 && sample(locale) !== sample('en');
}

// A code the locale data cannot read (the host reports whatever it found) writes numbers as the
// fallback language does instead of failing the whole line.
function numberLocale(language: string): string {
  let locale: string;
  try {
    locale = Intl.getCanonicalLocales(language)[0] ?? fallbackLanguage;
  } catch (error) {
    if (!(error instanceof RangeError)) throw error;
    locale = fallbackLanguage;
  }
  const standIn = numberStandIns[locale.split('-')[0]!];
  return standIn && !hasOwnNumberData(locale) ? standIn : locale;
}

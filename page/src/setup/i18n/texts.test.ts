import { beforeEach, describe, expect, it } from 'vitest';
import { formatSize } from './formatSize';
import { runCodeKey } from './runCodes';
import { texts, type TextTree } from './texts';
import { initTranslations, switchLanguage, translator } from './translations';

function keysOf(tree: TextTree, prefix = ''): string[] {
  return Object.entries(tree).flatMap(([key, value]) =>
    typeof value === 'string' ? [`${prefix}${key}`] : keysOf(value, `${prefix}${key}.`),
  );
}

const textAt = (language: 'uz' | 'ru' | 'en', key: string) =>
  key.split('.').reduce<TextTree | string>((node, part) => (node as TextTree)[part]!, texts[language]) as string;

describe('text table', () => {
  const uzKeys = keysOf(texts.uz).sort();

  it.each(['ru', 'en'] as const)('%s has exactly the keys of uz, none of them empty', (language) => {
    expect(keysOf(texts[language]).sort()).toEqual(uzKeys);
    for (const key of uzKeys) expect(textAt(language, key)).toMatch(/\S/);
  });

  it('holds every key the screens compose at run time', () => {
    const composed = [
      ...['preparing', 'copying', 'finishing', 'asking', 'stalled'].map((phase) => `setup.progress.${phase}`),
      ...['payload', 'busy', 'not_absolute', 'drive_root', 'bad_name', 'too_long', 'generic', 'launchHint'].map(
        (code) => `setup.errors.${code}`,
      ),
      ...['home', 'instances', 'mods', 'skins', 'social', 'music', 'import'].flatMap((scene) => [
        `setup.tour.scenes.${scene}.title`,
        `setup.tour.scenes.${scene}.text`,
      ]),
      'window.minimize',
      'window.close',
    ];
    for (const key of composed) expect(uzKeys).toContain(key);
  });

  it('uses the same placeholders in every language', () => {
    const placeholders = (language: 'uz' | 'ru' | 'en', key: string) =>
      [...textAt(language, key).matchAll(/\{\{(\w+)\}\}/g)].map((m) => m[1]).sort();
    for (const key of uzKeys) {
      expect([key, placeholders('ru', key)]).toEqual([key, placeholders('uz', key)]);
      expect([key, placeholders('en', key)]).toEqual([key, placeholders('uz', key)]);
    }
  });
});

describe('lookup', () => {
  beforeEach(async () => {
    await initTranslations('ru');
  });

  it.each([
    ['ru', 'setup.done.close', {}, 'Закрыть'],
    ['en', 'setup.from', { version: '0.2.0' }, 'replaces 0.2.0'],
    ['de', 'setup.language', {}, 'Til'],
    ['ru', 'setup.progress.unpacking', {}, 'setup.progress.unpacking'],
    ['en', 'setup.from', { version: '<b>0.2</b> & "x"' }, 'replaces <b>0.2</b> & "x"'],
    ['uz', 'setup.runCodes.other', { code: 1223 }, 'O‘rnatuvchi 1223 kodi bilan to‘xtadi.'],
    ['en', 'setup.errors.not_absolute', {}, 'Choose the folder’s full path, starting with the drive (C:\\…).'],
  ])('in %s, %s gives the right text (fallback to uz, then the key; values unescaped)', (language, key, values, expected) => {
    switchLanguage(language);
    expect(translator.t(key, values)).toBe(expected);
  });

  it.each(['uz', 'ru', 'en'])('in %s, each of the setup\'s own run codes has its own sentence, not its number', (language) => {
    switchLanguage(language);
    const own = [-1, -2, -3, -4, -5, -6].map((code) => translator.t(runCodeKey(code), { code }));
    expect(new Set(own).size).toBe(own.length);
    for (const sentence of own) expect(sentence).not.toMatch(/-\d|runCodes|\{/);
    for (const code of [2, 1223, -7]) expect(translator.t(runCodeKey(code), { code })).toContain(String(code));
  });

  it('marks the document with the starting language, even one the table lacks', async () => {
    await initTranslations('kk');
    expect(document.documentElement.lang).toBe('kk');
    expect(translator.t('setup.install')).toBe('O‘rnatish');
  });

  it('switches the current language and the document mark at once', () => {
    switchLanguage('en');
    expect(document.documentElement.lang).toBe('en');
    expect(translator.t('setup.install')).toBe('Install');
  });
});

describe('formatSize', () => {
  beforeEach(async () => {
    await initTranslations('uz');
  });

  it.each([
    [40, 'uz', '40 MB'],
    [1023, 'ru', '1023 МБ'],
    [1024, 'en', '1.0 GB'],
    [1024, 'uz', '1,0 GB'],
    [1024, 'ru', '1,0 ГБ'],
    [118400, 'en', '115.6 GB'],
    [118400, 'ru', '115,6 ГБ'],
    [1280, 'en', '1.3 GB'],
    [2_000_000, 'en', '1,953.1 GB'],
    [2_000_000, 'ru', '1\u00a0953,1 ГБ'],
  ])('%i MiB in %s is "%s"', (size, language, expected) => {
    switchLanguage(language);
    expect(formatSize(size)).toBe(expected);
  });

  it('writes a code the locale data cannot read as Uzbek does', () => {
    switchLanguage('not a language!');
    expect(formatSize(1280)).toBe('1,3 GB');
  });
});

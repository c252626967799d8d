import { describe, expect, it } from 'vitest';
import {
  canInstall,
  firstScreen,
  installErrorKey,
  installKind,
  installOptions,
  isLowSpace,
  pickedFolder,
  primaryButtonKey,
  startingFolder,
} from './facts';

const fresh = installKind({ existing: null, version: '0.5.0' });
const older = installKind({ existing: { version: '0.2.0', dir: 'C:\\x' }, version: '0.5.0' });
const same = installKind({ existing: { version: '0.5.0', dir: 'C:\\x' }, version: '0.5.0' });

describe('install kind', () => {
  it.each([
    ['fresh', fresh, { existing: false, sameVersion: false }, 'setup.install', 'intro'],
    ['older version', older, { existing: true, sameVersion: false }, 'setup.updateButton', 'welcome'],
    ['same version', same, { existing: true, sameVersion: true }, 'setup.reinstall', 'welcome'],
  ])('%s', (_name, kind, expected, button, screen) => {
    expect(kind).toEqual(expected);
    expect(primaryButtonKey(kind)).toBe(button);
    expect(firstScreen(kind, false)).toBe(screen);
    expect(firstScreen(kind, true)).toBe('welcome');
  });
});

describe('space and payload', () => {
  it.each([
    ['equal is enough', 40, true, false, true],
    ['one MiB less is low', 39, true, true, false],
    ['unmeasured never blocks', null, true, false, true],
    ['no payload blocks whatever the space', 118400, false, false, false],
  ])('%s', (_name, freeMb, hasPayload, low, allowed) => {
    expect(isLowSpace(freeMb, 40)).toBe(low);
    expect(canInstall({ hasPayload, requiredMb: 40 }, freeMb)).toBe(allowed);
  });
});

describe('install options', () => {
  const choices = { dir: 'D:\\Games', desktopShortcut: true, startMenuShortcut: false, language: 'ru', launchAfter: true };
  it('send the toggles for a fresh install, in order', () => {
    expect(Object.entries(installOptions(choices, fresh))).toEqual([
      ['dir', 'D:\\Games'],
      ['desktopShortcut', true],
      ['startMenuShortcut', false],
      ['language', 'ru'],
      ['launchAfter', true],
    ]);
  });
  it('ask for no shortcuts when updating in place', () => {
    expect(installOptions(choices, same)).toEqual({ ...choices, desktopShortcut: false, startMenuShortcut: false });
  });
});

describe('refusals', () => {
  it.each([
    ['busy', 'setup.errors.busy'],
    ['payload', 'setup.errors.payload'],
    ['too_long', 'setup.errors.too_long'],
    [new Error('drive_root'), 'setup.errors.drive_root'],
    ['Access is denied.', 'setup.errors.generic'],
    [undefined, 'setup.errors.generic'],
  ])('%s', (reason, key) => {
    expect(installErrorKey(reason)).toBe(key);
  });

  it.each([
    [null, null],
    ['', null],
    [undefined, null],
    ['D:\\O‘yinlar', 'D:\\O‘yinlar'],
  ])('picked %j means %j', (answer, dir) => {
    expect(pickedFolder(answer)).toBe(dir);
  });
});

describe('the folder the form starts with', () => {
  const facts = { defaultDir: 'C:\\Default', installDir: 'D:\\Picked' };
  it.each([
    ['no run yet', { ...facts, running: false, installDir: null }, 'C:\\Default'],
    ['during a run: the run\'s folder', { ...facts, running: true }, 'D:\\Picked'],
    ['after a reset: the default again', { ...facts, running: false }, 'C:\\Default'],
  ])('%s', (_name, info, folder) => {
    expect(startingFolder(info)).toBe(folder);
  });
});

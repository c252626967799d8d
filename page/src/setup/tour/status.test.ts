import { describe, expect, it } from 'vitest';
import { installStatus } from './status';

describe('install status', () => {
  it.each([
    ['no progress yet', null, null, { textKey: 'setup.progress.preparing', percent: '', value: null, done: false }],
    ['preparing without an estimate', { phase: 'preparing', progress: null }, null, { textKey: 'setup.progress.preparing', percent: '', value: null, done: false }],
    ['copying', { phase: 'copying', progress: 0.4213 }, null, { textKey: 'setup.progress.copying', percent: '42%', value: 0.4213, done: false }],
    ['a half rounds up', { phase: 'copying', progress: 0.285 }, null, { percent: '29%' }],
    ['finishing', { phase: 'finishing', progress: 1 }, null, { textKey: 'setup.progress.finishing', percent: '100%', value: 1 }],
    ['an unknown phase keeps its key', { phase: 'waiting', progress: 0.1 }, null, { textKey: 'setup.progress.waiting' }],
    ['finished well', { phase: 'finishing', progress: 0.97 }, { ok: true }, { textKey: 'setup.tour.installed', percent: '', value: 1, done: true }],
    ['finished badly keeps the last progress', { phase: 'copying', progress: 0.5 }, { ok: false }, { textKey: 'setup.progress.copying', percent: '50%', value: 0.5, done: false }],
  ])('%s', (_case, progress, finished, expected) => {
    expect(installStatus(progress, finished)).toMatchObject(expected);
  });
});

import { describe, expect, it } from 'vitest';
import { flowStep, initialFlowState, isInstalling, isSkyCovered, openingState, type FlowEvent, type FlowState } from './flowState';

const ok = { ok: true, code: 0, dir: 'C:\\Games' };
const failed = { ok: false, code: 2, dir: 'C:\\Games' };

const at = (patch: Partial<FlowState>): FlowState => ({ ...initialFlowState('welcome'), ...patch });

type Row = [name: string, from: Partial<FlowState>, event: FlowEvent, to: Partial<FlowState>, effects: string[]];

describe('screens', () => {
  it.each<Row>([
    ['intro done shows the form', { screen: 'intro' }, { type: 'introDone' }, { screen: 'welcome' }, []],
    ['intro done later changes nothing', { screen: 'installing' }, { type: 'introDone' }, { screen: 'installing' }, []],
    ['the primary button starts the run, clearing error and progress', { screen: 'welcome', error: 'x', progress: { phase: 'copying', progress: 0.5 } }, { type: 'installStarted', fresh: false }, { screen: 'installing', error: null, progress: null, tourOpen: false }, []],
    ['a refused install returns to the form with the error', { screen: 'installing', tourOpen: true }, { type: 'installRefused', error: 'Band' }, { screen: 'welcome', error: 'Band', tourOpen: false }, []],
    ['a good finish shows done and launches', { screen: 'installing' }, { type: 'finished', event: ok }, { screen: 'done', finished: ok }, ['autoLaunch']],
    ['a good finish with launchAfter off launches nothing', { screen: 'installing', launchAfter: false }, { type: 'finished', event: ok }, { screen: 'done' }, []],
    ['a good finish with the tour open waits for it', { screen: 'installing', tourOpen: true }, { type: 'finished', event: ok }, { screen: 'done', tourOpen: true }, []],
    ['the result of an earlier run sent again to the form changes nothing', { screen: 'welcome' }, { type: 'finished', event: failed }, { screen: 'welcome', finished: null }, []],
    ['a result sent again to a page showing it launches nothing', { screen: 'done', finished: ok }, { type: 'finished', event: ok }, { screen: 'done' }, []],
    ['a bad finish shows failed', { screen: 'installing' }, { type: 'finished', event: failed }, { screen: 'failed', finished: failed }, []],
    ['retry goes back to the form and forgets the run', { screen: 'failed', finished: failed }, { type: 'retried' }, { screen: 'welcome', finished: null }, []],
    ['progress is kept on any screen', { screen: 'done' }, { type: 'progress', event: { phase: 'finishing', progress: 1 } }, { screen: 'done', progress: { phase: 'finishing', progress: 1 } }, []],
    ['a failed launch keeps done and sets the hint', { screen: 'done' }, { type: 'launchFailed', error: 'Hint' }, { screen: 'done', error: 'Hint' }, []],
  ])('%s', (_name, from, event, to, effects) => {
    const step = flowStep(at(from), event);
    expect(step.state).toMatchObject(to);
    expect(step.effects).toEqual(effects);
  });

  it('the last finished event survives a new start until the run sends its own', () => {
    const step = flowStep(at({ finished: failed }), { type: 'installStarted', fresh: true });
    expect(step.state.finished).toBe(failed);
  });
});

describe('the screen a page opens on', () => {
  const idle = { running: false, finished: null };
  it.each<[name: string, info: { running: boolean; finished: typeof ok | null }, fresh: 'intro' | 'welcome', to: Partial<FlowState>]>([
    ['a first install opens on the intro', idle, 'intro', { screen: 'intro', launchAfter: true }],
    ['an update in place opens on the form', idle, 'welcome', { screen: 'welcome', launchAfter: true }],
    ['loaded again during a run: the run, never the intro', { running: true, finished: null }, 'intro', { screen: 'installing', finished: null, launchAfter: false }],
    ['loaded again after a good run: its result, nothing started by itself', { running: true, finished: ok }, 'intro', { screen: 'done', finished: ok, launchAfter: false }],
    ['loaded again after a failed run: its result', { running: true, finished: failed }, 'welcome', { screen: 'failed', finished: failed }],
  ])('%s', (_name, info, fresh, to) => {
    expect(openingState(info, fresh)).toMatchObject({ tourOpen: false, progress: null, error: null, ...to });
  });

  it('a run resumed on its screen shows its result when it ends, and launches nothing', () => {
    const step = flowStep(openingState({ running: true, finished: null }, 'intro'), { type: 'finished', event: ok });
    expect(step.state).toMatchObject({ screen: 'done', finished: ok });
    expect(step.effects).toEqual([]);
  });
});

describe('the tour flag', () => {
  it.each<Row>([
    ['a fresh install opens it', { screen: 'welcome' }, { type: 'installStarted', fresh: true }, { tourOpen: true }, []],
    ['an existing install does not', { screen: 'welcome' }, { type: 'installStarted', fresh: false }, { tourOpen: false }, []],
    ['the replay link opens it', { screen: 'done', launchAfter: false, finished: ok }, { type: 'tourOpened' }, { tourOpen: true, screen: 'done' }, []],
    ['closing before the end launches nothing', { screen: 'installing', tourOpen: true }, { type: 'tourClosed' }, { tourOpen: false }, []],
    ['closing after a good finish launches', { screen: 'done', tourOpen: true, finished: ok }, { type: 'tourClosed' }, { tourOpen: false }, ['autoLaunch']],
    ['closing after a good finish with launchAfter off does not', { screen: 'done', tourOpen: true, finished: ok, launchAfter: false }, { type: 'tourClosed' }, { tourOpen: false, screen: 'done' }, []],
    ['closing a tour that is not open launches nothing twice', { screen: 'done', tourOpen: false, finished: ok }, { type: 'tourClosed' }, { tourOpen: false }, []],
    ['a failed launch from the tour closes it', { screen: 'done', tourOpen: true, finished: ok }, { type: 'launchFailed', error: 'Hint' }, { tourOpen: false, error: 'Hint' }, []],
    ['a refused install closes it', { screen: 'installing', tourOpen: true }, { type: 'installRefused', error: 'x' }, { tourOpen: false }, []],
    ['a bad finish closes it', { screen: 'installing', tourOpen: true }, { type: 'finished', event: failed }, { tourOpen: false, screen: 'failed' }, []],
  ])('%s', (_name, from, event, to, effects) => {
    const step = flowStep(at(from), event);
    expect(step.state).toMatchObject(to);
    expect(step.effects).toEqual(effects);
  });
});

describe('what the window shows around the flow', () => {
  it.each<[Partial<FlowState>, boolean, boolean]>([
    [{ screen: 'intro' }, false, true],
    [{ screen: 'welcome' }, false, false],
    [{ screen: 'installing', tourOpen: false }, true, false],
    [{ screen: 'installing', tourOpen: true }, true, true],
    [{ screen: 'done', tourOpen: true }, false, true],
    [{ screen: 'failed', tourOpen: true }, false, false],
  ])('%j: installing %s, sky covered %s', (patch, installing, covered) => {
    expect(isInstalling(at(patch))).toBe(installing);
    expect(isSkyCovered(at(patch))).toBe(covered);
  });
});

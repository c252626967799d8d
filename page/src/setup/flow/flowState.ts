import type { FinishedEvent, ProgressEvent, SetupInfo } from '../bridge/records';

export type Screen = 'intro' | 'welcome' | 'installing' | 'done' | 'failed';

/** Everything the flow's screens and its long-lived event handlers decide on. */
export interface FlowState {
  screen: Screen;
  tourOpen: boolean;
  launchAfter: boolean;
  progress: ProgressEvent | null;
  finished: FinishedEvent | null;
  /** Already in the language of the moment it was set: a later switch leaves it as it was. */
  error: string | null;
}

export type FlowEvent =
  | { type: 'introDone' }
  | { type: 'installStarted'; fresh: boolean }
  | { type: 'installRefused'; error: string }
  | { type: 'progress'; event: ProgressEvent }
  | { type: 'finished'; event: FinishedEvent }
  | { type: 'tourOpened' }
  | { type: 'tourClosed' }
  | { type: 'launchFailed'; error: string }
  | { type: 'retried' }
  | { type: 'launchAfterChanged'; value: boolean };

/** What the flow must do after a step, beyond showing the new state. */
export type FlowEffect = 'autoLaunch';

export interface FlowStep {
  state: FlowState;
  effects: FlowEffect[];
}

export function initialFlowState(screen: Screen): FlowState {
  return { screen, tourOpen: false, launchAfter: true, progress: null, finished: null, error: null };
}

/**
 * Where the page opens. A page loaded again while the host has a run (the web view reloads it
 * after a crash) comes back to that run: its progress, or its result once there is one, never
 * the intro or a fresh form. Such a page does not know whether the user wanted the launcher
 * started when done, so it leaves that to the user's click. Otherwise the page opens on `fresh`.
 */
export function openingState(info: Pick<SetupInfo, 'running' | 'finished'>, fresh: 'intro' | 'welcome'): FlowState {
  const { finished } = info;
  if (finished) return { ...initialFlowState(finished.ok ? 'done' : 'failed'), finished, launchAfter: false };
  if (info.running) return { ...initialFlowState('installing'), launchAfter: false };
  return initialFlowState(fresh);
}

const only = (state: FlowState): FlowStep => ({ state, effects: [] });

/** The screens and the tour flag: one event in, the next state and what to do about it out. */
export function flowStep(state: FlowState, event: FlowEvent): FlowStep {
  switch (event.type) {
    case 'introDone':
      return only(state.screen === 'intro' ? { ...state, screen: 'welcome' } : state);
    case 'installStarted':
      // The last finished event stays: it is replaced by the run's own.
      return only({ ...state, screen: 'installing', error: null, progress: null, tourOpen: state.tourOpen || event.fresh });
    case 'installRefused':
      return only({ ...state, screen: 'welcome', tourOpen: false, error: event.error });
    case 'progress':
      return only({ ...state, progress: event.event });
    case 'finished': {
      // Off the run's screen it is an earlier run's result, sent again to a page loaded anew.
      if (state.screen !== 'installing') return only(state);
      const finished = event.event;
      if (!finished.ok) return only({ ...state, finished, screen: 'failed', tourOpen: false });
      // With the tour open the user is watching: the launch waits until the tour closes.
      const launch = state.launchAfter && !state.tourOpen;
      return { state: { ...state, finished, screen: 'done' }, effects: launch ? ['autoLaunch'] : [] };
    }
    case 'tourOpened':
      return only({ ...state, tourOpen: true });
    case 'tourClosed': {
      const launch = state.tourOpen && state.finished?.ok === true && state.launchAfter;
      return { state: { ...state, tourOpen: false }, effects: launch ? ['autoLaunch'] : [] };
    }
    case 'launchFailed':
      // The done card then offers its buttons again, in place of "Starting…".
      return only({ ...state, tourOpen: false, launchAfter: false, error: event.error });
    case 'retried':
      return only({ ...state, finished: null, screen: 'welcome' });
    case 'launchAfterChanged':
      return only({ ...state, launchAfter: event.value });
  }
}

/** The caption's close control is held back exactly while a run is on screen. */
export const isInstalling = (state: FlowState) => state.screen === 'installing';

/** What the window shows: a screen, or the tour in the place of the run's cards. */
export type FlowView = Screen | 'tour';

export const shownView = (state: FlowState): FlowView =>
  state.tourOpen && (state.screen === 'installing' || state.screen === 'done') ? 'tour' : state.screen;

/**
 * Whether the window's sky is hidden behind the intro or the tour: its motion is then paused, so
 * the frames go to what the user is watching.
 */
export const isSkyCovered = (state: FlowState) => {
  const view = shownView(state);
  return view === 'intro' || view === 'tour';
};

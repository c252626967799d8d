import type { SetupInfo } from '../bridge/records';
import { prefersReducedMotion } from '../../ui/visuals/reducedMotion';
import { firstScreen, installKind } from './facts';
import { openingState, type FlowState } from './flowState';

/** Where the flow opens, asked once as it mounts. */
export function openingFlowState(info: SetupInfo): FlowState {
  return openingState(info, firstScreen(installKind(info), prefersReducedMotion()));
}

/** Whether the page's first frame is the intro, which covers the whole window at first. */
export function opensOnIntro(info: SetupInfo): boolean {
  return info.mode !== 'update' && openingFlowState(info).screen === 'intro';
}

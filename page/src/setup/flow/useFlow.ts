import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { SetupBridge } from '../bridge/records';
import type { InstallKind } from './facts';
import { createFlowActions } from './flowActions';
import { flowStep, type FlowEvent, type FlowState } from './flowState';

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * The flow's state, with a mirror that the handlers living for the whole view read: a host event
 * arriving between renders is decided on the current state, never on a stale copy.
 */
export function useFlow(bridge: SetupBridge, kind: InstallKind, opening: FlowState) {
  const { t } = useTranslation();
  const [state, setState] = useState<FlowState>(opening);
  const mirror = useRef(state);
  const translate = useRef(t);
  translate.current = t;

  // Filled in below; effects of a step call back into the actions.
  const actionsRef = useRef<ReturnType<typeof createFlowActions> | null>(null);

  const dispatch = useCallback((event: FlowEvent) => {
    const step = flowStep(mirror.current, event);
    mirror.current = step.state;
    setState(step.state);
    for (const effect of step.effects) {
      if (effect === 'autoLaunch') void actionsRef.current?.autoLaunch(wait);
    }
  }, []);

  const actions = useMemo(
    () =>
      createFlowActions({ bridge, kind, dispatch, text: (key) => translate.current(key), screen: () => mirror.current.screen }),
    [bridge, kind, dispatch],
  );
  actionsRef.current = actions;

  useEffect(() => {
    const stopProgress = bridge.onProgress((event) => dispatch({ type: 'progress', event }));
    const stopFinished = bridge.onFinished((event) => dispatch({ type: 'finished', event }));
    return () => {
      stopProgress();
      stopFinished();
    };
  }, [bridge, dispatch]);

  return { state, dispatch, actions };
}

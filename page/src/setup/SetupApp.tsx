import { startTransition, useCallback, useEffect, useLayoutEffect, useMemo, useState } from 'react';
import { TooltipProvider } from '../ui/components/Tooltip';
import { VisualsProvider } from '../ui/visuals/VisualsProvider';
import { defaultVisualSettings, type VisualSettings } from '../ui/visuals/visualSettings';
import { afterPaint } from './afterPaint';
import type { SetupInfo } from './bridge/setupBridge';
import { opensOnIntro } from './flow/opening';
import { SetupFlow } from './flow/SetupFlow';
import { IntroStartContext } from './intro/introStart';
import { loadLaterParts, useLaterParts } from './loadLaterParts';
import { pageReady } from './readySignal';
import { markStart } from './startMarks';
import { useTabCycle } from './tabCycle';
import { useReadySignal } from './useReadySignal';

const setupVisuals: VisualSettings = { ...defaultVisualSettings, theme: 'dark' };

function settlement() {
  let settle = () => {};
  const settled = new Promise<void>((resolve) => (settle = resolve));
  return { settled, settle };
}

export interface SetupAppProps {
  info: SetupInfo;
}

export function SetupApp({ info }: SetupAppProps) {
  const [installing, setInstalling] = useState(false);
  const [skyCovered, setSkyCovered] = useState(false);
  const onInstallingChange = useCallback((value: boolean) => setInstalling(value), []);
  const onCoveredChange = useCallback((value: boolean) => setSkyCovered(value), []);
  // While the intro covers the window, the form and the caption beneath it are out of reach of Tab
  // and of a screen reader's browse mode.
  const [introShowing, setIntroShowing] = useState(false);
  const onIntroChange = useCallback((value: boolean) => setIntroShowing(value), []);
  useTabCycle();
  useLayoutEffect(() => markStart('committed'), []);

  // The intro covers the whole window until it fades, and until it starts only its background
  // shows: the first frame is that background alone. The intro's layers, and the sky, the caption
  // and the form beneath it (a script of their own), follow once it is painted; the picture
  // starts moving only after their first frame too, so that drawing them never stutters it. Any
  // other opening draws its screen in the first frame.
  const [introFirst] = useState(() => opensOnIntro(info));
  const [behindWanted, setBehindWanted] = useState(!introFirst);
  const parts = useLaterParts();
  const later = behindWanted ? parts : undefined;
  // The later parts that could not be loaded, even on the second try: thrown in the render, so
  // the page's boundary shows the failure card.
  const [loadFailure, setLoadFailure] = useState<{ error: unknown } | null>(null);
  if (loadFailure) throw loadFailure.error;
  useEffect(() => {
    const failed = (error: unknown) => setLoadFailure({ error });
    if (!introFirst) {
      loadLaterParts().catch(failed);
      return;
    }
    let live = true;
    const cancel = afterPaint(() => {
      loadLaterParts().then(() => {
        if (live) startTransition(() => setBehindWanted(true));
      }, failed);
    });
    return () => {
      live = false;
      cancel();
    };
  }, [introFirst]);

  const [behindPainted] = useState(settlement);
  useEffect(() => (later ? afterPaint(behindPainted.settle) : undefined), [later, behindPainted]);
  const waitForIntro = useCallback(() => Promise.all([pageReady(), behindPainted.settled]), [behindPainted]);
  const introStart = useMemo(() => ({ wait: waitForIntro, layers: later !== undefined }), [waitForIntro, later]);
  useReadySignal(pageReady, introFirst || later !== undefined);

  return (
    <VisualsProvider settings={setupVisuals}>
      <TooltipProvider>
        {/* Behind the intro or the tour the sky holds still: every frame goes to what is watched. */}
        {later ? <later.SetupSky paused={skyCovered} /> : null}
        {info.mode === 'update' ? (
          later ? <later.UpdateView info={info} /> : null
        ) : (
          <div className="setup" inert={introShowing}>
            {/* The caption comes after the content in the document, so the keyboard reaches the
                screen first; the grid still draws it on top. */}
            <main className="setup__body">
              <IntroStartContext.Provider value={introStart}>
                <SetupFlow
                  info={info}
                  onInstallingChange={onInstallingChange}
                  onCoveredChange={onCoveredChange}
                  onIntroChange={onIntroChange}
                  holdScreen={!later}
                />
              </IntroStartContext.Provider>
            </main>
            {later ? <later.SetupTitlebar closable={!installing} /> : null}
          </div>
        )}
      </TooltipProvider>
    </VisualsProvider>
  );
}

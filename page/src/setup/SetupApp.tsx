import { useCallback, useLayoutEffect, useState } from 'react';
import { TooltipProvider } from '../ui/components/Tooltip';
import { DynamicBackground } from '../ui/visuals/background/DynamicBackground';
import { useVisuals, VisualsProvider } from '../ui/visuals/VisualsProvider';
import { defaultVisualSettings, type VisualSettings } from '../ui/visuals/visualSettings';
import type { SetupInfo } from './bridge/setupBridge';
import { SetupFlow } from './flow/SetupFlow';
import { UpdateView } from './flow/UpdateView';
import { pageReady } from './readySignal';
import { SetupTitlebar } from './SetupTitlebar';
import { markStart } from './startMarks';
import { useTabCycle } from './tabCycle';
import { useReadySignal } from './useReadySignal';

const setupVisuals: VisualSettings = { ...defaultVisualSettings, theme: 'dark' };

/** The sky as the visual settings draw it. */
function SetupSky({ paused }: { paused: boolean }) {
  const { settings, theme, backgroundAnimated } = useVisuals();
  return (
    <DynamicBackground
      background={settings.background}
      theme={theme}
      animated={backgroundAnimated}
      timeOfDay={settings.timeOfDay}
      paused={paused}
      fps={30}
    />
  );
}

export interface SetupAppProps {
  info: SetupInfo;
}

export function SetupApp({ info }: SetupAppProps) {
  const [installing, setInstalling] = useState(false);
  const [skyCovered, setSkyCovered] = useState(false);
  const onInstallingChange = useCallback((value: boolean) => setInstalling(value), []);
  const onCoveredChange = useCallback((value: boolean) => setSkyCovered(value), []);
  useReadySignal(pageReady);
  useTabCycle();
  useLayoutEffect(() => markStart('committed'), []);

  return (
    <VisualsProvider settings={setupVisuals}>
      <TooltipProvider>
        {/* Behind the intro or the tour the sky holds still: every frame goes to what is watched. */}
        <SetupSky paused={skyCovered} />
        {info.mode === 'update' ? (
          <UpdateView info={info} />
        ) : (
          <div className="setup">
            {/* The caption comes after the content in the document, so the keyboard reaches the
                screen first; the grid still draws it on top. */}
            <main className="setup__body">
              <SetupFlow info={info} onInstallingChange={onInstallingChange} onCoveredChange={onCoveredChange} />
            </main>
            <SetupTitlebar closable={!installing} />
          </div>
        )}
      </TooltipProvider>
    </VisualsProvider>
  );
}

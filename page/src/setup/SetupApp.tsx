import { useCallback, useState } from 'react';
import { TooltipProvider } from '../ui/components/Tooltip';
import { DynamicBackground } from '../ui/visuals/background/DynamicBackground';
import { VisualsProvider } from '../ui/visuals/VisualsProvider';
import { defaultVisualSettings, type VisualSettings } from '../ui/visuals/visualSettings';
import type { SetupInfo } from './bridge/setupBridge';
import { SetupFlow } from './flow/SetupFlow';
import { UpdateView } from './flow/UpdateView';
import { pageReady } from './readySignal';
import { SetupTitlebar } from './SetupTitlebar';
import { useReadySignal } from './useReadySignal';

const setupVisuals: VisualSettings = { ...defaultVisualSettings, theme: 'dark' };

export interface SetupAppProps {
  info: SetupInfo;
}

export function SetupApp({ info }: SetupAppProps) {
  const [installing, setInstalling] = useState(false);
  const onInstallingChange = useCallback((value: boolean) => setInstalling(value), []);
  useReadySignal(pageReady);

  return (
    <VisualsProvider settings={setupVisuals}>
      <TooltipProvider>
        <DynamicBackground background={setupVisuals.background} theme="dark" animated fps={30} />
        {info.mode === 'update' ? (
          <UpdateView info={info} />
        ) : (
          <div className="setup">
            <SetupTitlebar closable={!installing} />
            <main className="setup__body">
              <SetupFlow info={info} onInstallingChange={onInstallingChange} />
            </main>
          </div>
        )}
      </TooltipProvider>
    </VisualsProvider>
  );
}

import { useState } from 'react';
import { TooltipProvider } from '../ui/components/Tooltip';
import { DynamicBackground } from '../ui/visuals/background/DynamicBackground';
import { VisualsProvider } from '../ui/visuals/VisualsProvider';
import { defaultVisualSettings, type VisualSettings } from '../ui/visuals/visualSettings';
import { setupBridge, type SetupInfo } from './bridge/setupBridge';
import { SetupTitlebar } from './SetupTitlebar';
import { useReadySignal } from './useReadySignal';

const setupVisuals: VisualSettings = { ...defaultVisualSettings, theme: 'dark' };

export interface SetupAppProps {
  info: SetupInfo;
}

export function SetupApp({ info }: SetupAppProps) {
  const [installing] = useState(false);
  useReadySignal(setupBridge.ready);

  return (
    <VisualsProvider settings={setupVisuals}>
      <TooltipProvider>
        <DynamicBackground background={setupVisuals.background} theme="dark" animated fps={30} />
        {info.mode === 'update' ? null : (
          <div className="setup">
            <SetupTitlebar closable={!installing} />
            <main className="setup__body" />
          </div>
        )}
      </TooltipProvider>
    </VisualsProvider>
  );
}

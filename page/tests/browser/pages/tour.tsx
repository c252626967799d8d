// The tour alone on a page, for the browser tests: the address picks the language ("?lang=ru"),
// and window.tourHarness lets a test feed run events and read what the tour did.
import '../../../src/styles/index.css';
import { StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';
import type { FinishedEvent, ProgressEvent } from '../../../src/setup/bridge/records';
import { initTranslations } from '../../../src/setup/i18n/translations';
import { INERT_CUE, SoundEngine, SoundEngineProvider, type CueName } from '../../../src/setup/sound';
import { Tour } from '../../../src/setup/tour/Tour';
import { TooltipProvider } from '../../../src/ui/components/Tooltip';

interface Harness {
  closes: number;
  launches: number;
  sounds: string[];
  setProgress(progress: ProgressEvent | null): void;
  setFinished(finished: FinishedEvent | null): void;
  reopen(): void;
}

declare global {
  interface Window {
    tourHarness: Harness;
  }
}

/** Notes every cue instead of sounding it, so a test can tell whether the press clicked. */
class RecordingSound extends SoundEngine {
  override play(name: CueName) {
    window.tourHarness.sounds.push(name);
    return INERT_CUE;
  }
}

const harness: Harness = {
  closes: 0,
  launches: 0,
  sounds: [],
  setProgress: () => undefined,
  setFinished: () => undefined,
  reopen: () => undefined,
};
window.tourHarness = harness;
const sound = new RecordingSound();
const language = new URLSearchParams(location.search).get('lang') ?? 'uz';

function TourPage() {
  const [progress, setProgress] = useState<ProgressEvent | null>({ phase: 'copying', progress: 0.42 });
  const [finished, setFinished] = useState<FinishedEvent | null>(null);
  const [opening, setOpening] = useState(0);
  harness.setProgress = setProgress;
  harness.setFinished = setFinished;
  harness.reopen = () => setOpening((n) => n + 1);
  return (
    <Tour
      key={opening}
      language={language}
      progress={progress}
      finished={finished}
      onClose={() => harness.closes++}
      onLaunch={() => harness.launches++}
    />
  );
}

await initTranslations(language);
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <SoundEngineProvider value={sound}>
      <TooltipProvider>
        <TourPage />
      </TooltipProvider>
    </SoundEngineProvider>
  </StrictMode>,
);

import '../styles/index.css';
import { StrictMode } from 'react';
import { setupBridge } from './bridge/setupBridge';
import { ErrorBoundary } from './failure/ErrorBoundary';
import { FailureScreen, renderPage, setPageLanguage, showPageFailure, watchGlobalFailures } from './failure/pageRoot';
import { opensOnIntro } from './flow/opening';
import { initTranslations } from './i18n/translations';
import { loadLaterParts } from './loadLaterParts';
import { SetupApp } from './SetupApp';
import { markStart } from './startMarks';
import { voiceRegion } from './status/pageVoice';

markStart('script');
watchGlobalFailures();
// The page's one live region is there before anything is said into it.
voiceRegion();

// A failure before mounting shows the failure card: the window never stays blank.
async function start() {
  let info;
  try {
    info = await setupBridge.info();
    setPageLanguage(info.language);
    markStart('facts');
    // Unless the intro is the first frame, the screen it shows comes with the later parts: they
    // load beside the texts.
    await Promise.all([initTranslations(info.language), opensOnIntro(info) ? undefined : loadLaterParts()]);
    markStart('texts');
  } catch (error) {
    showPageFailure(error, 'start');
    return;
  }

  renderPage(
    <StrictMode>
      <ErrorBoundary where="page" fallback={<FailureScreen />}>
        <SetupApp info={info} />
      </ErrorBoundary>
    </StrictMode>,
  );
}

void start();

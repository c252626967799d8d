import '../styles/index.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { setupBridge } from './bridge/setupBridge';
import { opensOnIntro } from './flow/opening';
import { initTranslations } from './i18n/translations';
import { loadLaterParts } from './loadLaterParts';
import { SetupApp } from './SetupApp';
import { markStart } from './startMarks';

markStart('script');

// A failure before mounting leaves the window on the dark background the document paints itself;
// the host shows it after its own timeout and the user can still close it.
async function start() {
  let info;
  try {
    info = await setupBridge.info();
    markStart('facts');
    // Unless the intro is the first frame, the screen it shows comes with the later parts: they
    // load beside the texts.
    await Promise.all([initTranslations(info.language), opensOnIntro(info) ? undefined : loadLaterParts()]);
    markStart('texts');
  } catch {
    return;
  }

  const mount = document.getElementById('root');
  if (!mount) throw new Error('#root is missing from setup.html');

  createRoot(mount).render(
    <StrictMode>
      <SetupApp info={info} />
    </StrictMode>,
  );
}

void start();

// The intro alone, over a plain form, for looking at it in a browser. `?lang=ru` picks the texts.
// It stays on screen after its end, so that its last frames can be looked at too.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../../../src/styles/index.css';
import { initTranslations } from '../../../src/setup/i18n/translations';
import { SetupIntro } from '../../../src/setup/intro/SetupIntro';
import { INTRO_TIMING } from '../../../src/setup/intro/timing';

declare global {
  interface Window {
    introTiming?: typeof INTRO_TIMING;
    /** performance.now() when the overlay started. */
    introStartedAt?: number;
    introDone?: boolean;
  }
}

window.introTiming = INTRO_TIMING;

function noteStart(root: HTMLElement) {
  const observer = new MutationObserver(() => {
    if (root.querySelector('.intro[data-started]')) {
      window.introStartedAt = performance.now();
      observer.disconnect();
    }
  });
  observer.observe(root, { subtree: true, attributes: true, attributeFilter: ['data-started'] });
}

async function main() {
  const language = new URLSearchParams(window.location.search).get('lang') ?? 'uz';
  await initTranslations(language);
  const root = document.getElementById('root')!;
  noteStart(root);
  createRoot(root).render(
    <StrictMode>
      <form className="setup__card" onSubmit={(event) => event.preventDefault()}>
        <input aria-label="folder" defaultValue="C:\Users\Player\AppData\Local\NyxolLauncher" />
      </form>
      <SetupIntro
        version="0.5.0"
        onDone={() => {
          window.introDone = true;
        }}
      />
    </StrictMode>,
  );
}

void main();

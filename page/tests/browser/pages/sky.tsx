// The sky background alone, as the setup shows it, for looking at it in a browser. The time it
// shows is the browser's own clock; `?paused` holds the hills still.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../../../src/styles/index.css';
import { DynamicBackground } from '../../../src/ui/visuals/background/DynamicBackground';
import { VisualsProvider } from '../../../src/ui/visuals/VisualsProvider';
import { defaultVisualSettings } from '../../../src/ui/visuals/visualSettings';

const paused = new URLSearchParams(window.location.search).has('paused');

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <VisualsProvider settings={{ ...defaultVisualSettings, theme: 'dark' }}>
      <DynamicBackground background="auto" theme="dark" animated fps={30} paused={paused} />
    </VisualsProvider>
  </StrictMode>,
);

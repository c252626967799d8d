// The intro overlay, and its sound rendered offline, for the browser tests and the frame benchmark.
import { harnessConfig } from './harness.vite';

export default harnessConfig('intro', { intro: 'intro.html', sound: 'intro-sound.html' }, '/');

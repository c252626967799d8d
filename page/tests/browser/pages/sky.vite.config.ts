// The sky alone, for the browser tests and the frame benchmark.
import { harnessConfig } from './harness.vite';

export default harnessConfig('sky', { sky: 'sky.html' });

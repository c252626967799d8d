// The tour alone, for the browser tests.
import { harnessConfig } from './harness.vite';

export default harnessConfig('tour', { tour: 'tour.html' });

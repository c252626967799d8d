import { createContext } from 'react';
import { pageReady } from '../readySignal';

/**
 * What the intro waits for, once its first frame is painted, before anything moves. By itself:
 * the host's answer to `setup_ready`. The root view adds the first frame of what it mounts behind
 * the overlay after that, so that the picture never starts under the cost of drawing it.
 */
export const IntroStartContext = createContext<() => Promise<unknown>>(pageReady);

import { createContext } from 'react';
import { pageReady } from '../readySignal';

export interface IntroStart {
  /**
   * Settles when the picture may start moving, once its first frame is painted. By itself: the
   * host's answer to `setup_ready`.
   */
  wait(): Promise<unknown>;
  /**
   * Whether the overlay's layers are drawn. Until the start they all stand on their first frame,
   * where none of them shows, so the first frame may be the overlay's background alone.
   */
  layers: boolean;
}

/**
 * The root view draws the first frame as the overlay's background alone and adds the layers with
 * what lies beneath the overlay, after that frame; the picture starts once their first frame is
 * painted too, so that it never starts under the cost of drawing them.
 */
export const IntroStartContext = createContext<IntroStart>({ wait: pageReady, layers: true });

import { createContext, useContext } from 'react';
import { SoundEngine } from './engine';

/** The one engine of the page: its context, noise and admission clocks live as long as the page. */
export const pageSound = new SoundEngine();

const SoundEngineContext = createContext<SoundEngine>(pageSound);

/** Hands views a different engine (a page preview with its own clock, or a test). */
export const SoundEngineProvider = SoundEngineContext.Provider;

export function useSoundEngine(): SoundEngine {
  return useContext(SoundEngineContext);
}

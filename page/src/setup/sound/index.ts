export { SoundEngine, type PlayOptions, type SoundEngineOptions } from './engine';
export { INERT_CUE, type CueHandle } from './render';
export { CUES, type CueName } from './cues';
export { DEFAULT_SOUND_PREFERENCES, masterLevel, type SoundPreferences } from './preferences';
export { pageSound, SoundEngineProvider, useSoundEngine } from './SoundEngineContext';

import { MotionConfig } from 'motion/react';
import {
  createContext,
  useContext,
  useLayoutEffect,
  useMemo,
  useSyncExternalStore,
  type ReactNode,
} from 'react';
import { transitions } from './motionPresets';
import {
  applyRootMarks,
  defaultVisualSettings,
  deriveVisuals,
  rootMarks,
  type ResolvedTheme,
  type VisualSettings,
} from './visualSettings';

export interface VisualsValue {
  settings: VisualSettings;
  theme: ResolvedTheme;
  motion: boolean;
  backgroundAnimated: boolean;
  update(partial: Partial<VisualSettings>): void;
  reset(): void;
}

const VisualsContext = createContext<VisualsValue | null>(null);

const darkQuery = '(prefers-color-scheme: dark)';

function subscribeToDarkPreference(onChange: () => void) {
  if (typeof matchMedia !== 'function') return () => {};
  const query = matchMedia(darkQuery);
  query.addEventListener('change', onChange);
  return () => query.removeEventListener('change', onChange);
}

const systemPrefersDark = () => typeof matchMedia === 'function' && matchMedia(darkQuery).matches;

export interface VisualsProviderProps {
  settings: VisualSettings;
  onChange?: (settings: VisualSettings, partial: Partial<VisualSettings>) => void;
  children?: ReactNode;
}

export function VisualsProvider({ settings, onChange, children }: VisualsProviderProps) {
  const prefersDark = useSyncExternalStore(subscribeToDarkPreference, systemPrefersDark, () => true);
  const derived = useMemo(() => deriveVisuals(settings, prefersDark), [settings, prefersDark]);

  // A layout effect runs before the browser paints, so the first frame already has the marks.
  useLayoutEffect(() => {
    applyRootMarks(document.documentElement, rootMarks(settings, derived));
  }, [settings, derived]);

  const value = useMemo<VisualsValue>(
    () => ({
      settings,
      ...derived,
      update: (partial) => onChange?.({ ...settings, ...partial }, partial),
      reset: () => onChange?.(defaultVisualSettings, defaultVisualSettings),
    }),
    [settings, derived, onChange],
  );

  return (
    <VisualsContext.Provider value={value}>
      <MotionConfig reducedMotion={derived.motion ? 'never' : 'always'} transition={transitions.base}>
        {children}
      </MotionConfig>
    </VisualsContext.Provider>
  );
}

/** The settings of the nearest provider. */
export function useVisuals(): VisualsValue {
  const value = useContext(VisualsContext);
  if (!value) throw new Error('useVisuals needs a VisualsProvider above it');
  return value;
}

import { useMemo } from 'react';
import { joinClasses } from '../../lib/joinClasses';
import type { GeoLocation } from './astronomy';
import { BackgroundScene } from './BackgroundScene';
import { referenceLocation, sceneInstant } from './sceneInstant';
import { skyScene } from './skyScene';
import { DEFAULT_SEED, terrainFor } from './terrain';
import { useSkyClockTime, useSkyFrames } from './useSkyTime';
import './DynamicBackground.css';

export interface DynamicBackgroundProps {
  /** Background kind; "auto" is the sky that follows the time of day. */
  background?: string;
  theme?: 'dark' | 'light';
  /** The hills drift and the colours step; otherwise the landscape stands still. */
  animated?: boolean;
  /** Holds the drift where it is and stops following the clock. */
  paused?: boolean;
  /** Frame rate of the drift. */
  fps?: number;
  /** "fixed" covers the window; "contained" fills the nearest positioned ancestor. */
  placement?: 'fixed' | 'contained';
  /** Seed of the landscape and the stars. */
  seed?: number;
  /** "auto" follows the clock. */
  timeOfDay?: string;
  /** The place whose sky is shown. */
  location?: GeoLocation;
  className?: string;
}

/**
 * The window's backdrop: blocky hills drifting under a sky whose colours, sun, moon and stars follow
 * the time of day. Script touches it at most every 30 seconds; all motion is left to the style engine.
 */
export function DynamicBackground({
  background = 'auto',
  theme = 'dark',
  animated = true,
  paused = false,
  fps = 30,
  placement = 'fixed',
  seed = DEFAULT_SEED,
  timeOfDay = 'auto',
  location = referenceLocation,
  className,
}: DynamicBackgroundProps) {
  const sky = background === 'auto';
  const clockTime = useSkyClockTime(sky && timeOfDay === 'auto' && !paused);
  const frames = useSkyFrames(sceneInstant(clockTime, location), theme);
  const terrain = terrainFor(seed);

  const { current, leaving } = frames;
  const currentScene = useMemo(() => skyScene(current.instant, location), [current.instant, location]);
  const leavingScene = useMemo(
    () => (leaving ? skyScene(leaving.instant, location) : null),
    [leaving, location],
  );

  return (
    <div
      aria-hidden="true"
      className={joinClasses('qo-bg', placement === 'contained' && 'qo-bg--contained', className)}
      data-animated={animated ? 'true' : undefined}
      data-paused={paused ? 'true' : undefined}
      data-sky-motion={sky ? 'tick' : undefined}
      data-sky-phase={sky ? currentScene.phase : undefined}
      data-time-of-day={sky ? currentScene.timeOfDay : undefined}
    >
      {sky && leaving && leavingScene && (
        <BackgroundScene key={leaving.id} scene={leavingScene} terrain={terrain} fps={fps} entering={false} />
      )}
      {sky && (
        <BackgroundScene key={current.id} scene={currentScene} terrain={terrain} fps={fps} entering={leaving !== null} />
      )}
    </div>
  );
}

import { moonPhase, sunPosition, type GeoLocation, type MoonPhase, type SunPosition } from './astronomy';
import {
  glowCentreX,
  moonDisc,
  sunDisc,
  sunPhaseName,
  timeOfDayName,
  type Disc,
  type SunPhaseName,
  type TimeOfDay,
} from './celestial';
import { formatRgba } from './color';
import { moonFace, type FaceRect } from './moonFace';
import { formatNumber } from '../../lib/numbers';
import { skyPalette, type SkyPalette } from './palettes';

/** Everything the background draws for one instant, apart from the seeded landscape. */
export interface SkyScene {
  sun: SunPosition;
  moon: MoonPhase;
  palette: SkyPalette;
  sunDisc: Disc;
  moonDisc: Disc;
  moonFace: FaceRect[];
  glowX: number;
  phase: SunPhaseName;
  timeOfDay: TimeOfDay;
  /** Stars are drawn while the moon is up or the palette lets them through. */
  showStars: boolean;
  /** The scene element's custom properties, ready for its style. */
  properties: Record<string, string>;
}

const percent = (value: number) => `${formatNumber(value)}%`;

export function sceneProperties(palette: SkyPalette, glowX: number): Record<string, string> {
  const properties: Record<string, string> = {};
  palette.sky.forEach((color, i) => {
    properties[`--qo-sky-${i}`] = color;
  });
  properties['--qo-sky-accent'] = percent(palette.accentHorizon);
  properties['--qo-glow'] = formatRgba(palette.glow, palette.glowAlpha);
  properties['--qo-glow-x'] = percent(glowX);
  properties['--qo-glow-accent'] = percent(palette.accentGlow);
  properties['--qo-wash-top'] = formatRgba(palette.wash, palette.washTop);
  properties['--qo-wash-bottom'] = formatRgba(palette.wash, palette.washBottom);
  return properties;
}

/** The sky over `location` at the UTC instant `instantMs`. */
export function skyScene(instantMs: number, location: GeoLocation): SkyScene {
  const sun = sunPosition(instantMs, location);
  const moon = moonPhase(instantMs, sun.apparentLongitude);
  const palette = skyPalette(sun.elevation, sun.hourAngle);
  const sunShape = sunDisc(sun, palette);
  const moonShape = moonDisc(sun, moon);
  const glowX = glowCentreX(sun, sunShape.position.x);
  return {
    sun,
    moon,
    palette,
    sunDisc: sunShape,
    moonDisc: moonShape,
    moonFace: moonFace(moon),
    glowX,
    phase: sunPhaseName(sun.elevation),
    timeOfDay: timeOfDayName(sun.elevation, sun.hourAngle),
    showStars: moonShape.opacity > 0 || palette.stars > 0,
    properties: sceneProperties(palette, glowX),
  };
}

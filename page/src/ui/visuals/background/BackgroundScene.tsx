import type { CSSProperties } from 'react';
import { moonColors, type Disc } from './celestial';
import { MOON_FACE_SIZE, type FaceRect } from './moonFace';
import { formatNumber } from '../../lib/numbers';
import type { SkyScene } from './skyScene';
import { LANDSCAPE_HEIGHT, LANDSCAPE_WIDTH, STAR_FIELD, type Terrain } from './terrain';

export interface BackgroundSceneProps {
  scene: SkyScene;
  terrain: Terrain;
  fps: number;
  /** Fades in over the leaving scene. */
  entering: boolean;
}

function discStyle(disc: Disc): CSSProperties {
  return {
    left: `${formatNumber(disc.position.x)}%`,
    top: `${formatNumber(disc.position.y)}%`,
    width: `${formatNumber(disc.size)}cqh`,
    opacity: formatNumber(disc.opacity),
    boxShadow: disc.halo,
  };
}

const faceFill: Record<FaceRect['kind'], string> = {
  shade: moonColors.shade,
  lit: moonColors.face,
  crater: moonColors.crater,
};

/** Stepped at the page's frame rate: the hills never ask the compositor for more than that. */
function driftStyle(duration: number, fps: number): CSSProperties {
  return {
    animationDuration: `${duration}s`,
    animationTimingFunction: `steps(${Math.max(1, Math.round(duration * fps))})`,
  };
}

/** One complete sky: gradient, stars, moon, sun, glow, the four hill ranges and the wash. */
export function BackgroundScene({ scene, terrain, fps, entering }: BackgroundSceneProps) {
  const { palette } = scene;
  return (
    <div
      className={entering ? 'qo-bg__scene qo-bg__scene--enter' : 'qo-bg__scene'}
      style={scene.properties as CSSProperties}
    >
      <div className="qo-bg__sky" />
      {scene.showStars && (
        <svg
          className="qo-bg__stars"
          viewBox={`0 0 ${STAR_FIELD.width} ${STAR_FIELD.height}`}
          preserveAspectRatio="xMidYMin slice"
          style={{ opacity: palette.stars.toFixed(3) }}
        >
          {terrain.stars.map((star, i) => (
            <rect key={i} x={star.x} y={star.y} width={star.size} height={star.size} fill="#fff" opacity={star.opacity} />
          ))}
        </svg>
      )}
      <svg
        className="qo-bg__celestial qo-bg__moon"
        viewBox={`0 0 ${MOON_FACE_SIZE} ${MOON_FACE_SIZE}`}
        shapeRendering="crispEdges"
        style={discStyle(scene.moonDisc)}
      >
        {scene.moonFace.map((rect, i) => (
          <rect key={i} x={rect.x} y={rect.y} width={rect.width} height={rect.height} style={{ fill: faceFill[rect.kind] }} />
        ))}
      </svg>
      <div className="qo-bg__celestial qo-bg__sun" style={{ ...discStyle(scene.sunDisc), backgroundColor: scene.sunDisc.color }} />
      <div className="qo-bg__glow" />
      {terrain.layers.map((layer, i) => (
        <svg
          key={i}
          className="qo-bg__layer"
          viewBox={`0 0 ${2 * LANDSCAPE_WIDTH} ${LANDSCAPE_HEIGHT}`}
          preserveAspectRatio="none"
          style={driftStyle(layer.shape.duration, fps)}
        >
          <path d={layer.path} style={{ fill: palette.layers[i] }} />
        </svg>
      ))}
      <div className="qo-bg__wash" />
    </div>
  );
}

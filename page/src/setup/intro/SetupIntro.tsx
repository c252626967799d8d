import { useCallback, useContext, useEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import { Kbd } from '../../ui/components/Kbd';
import { BrandTag } from '../../ui/components/BrandTag';
import { Logo } from '../../ui/components/Logo';
import { INERT_CUE, useSoundEngine, type CueHandle } from '../sound';
import { IntroStartContext } from './introStart';
import { generateMotes, generateSparks, generateStars, type Mote, type Star } from './fields';
import {
  INTRO_TIMING,
  LETTER_STEP_MS,
  SKIP_SOUND_FADE_MS,
  SOUND_JOIN_LIMIT_MS,
  TAG_DELAY_MS,
  UNMOUNT_SOUND_FADE_MS,
} from './timing';
import { useSkipKeys } from './useSkipKeys';
import './intro.css';

export type IntroPhase = 'play' | 'skip' | 'exit';

export interface SetupIntroProps {
  /** The version text shown in the tag. */
  version: string;
  /** Called once, when the overlay has faded out. */
  onDone: () => void;
  /** Called as the overlay starts to fade (skipped or ended): what it covers takes presses from then on. */
  onLeave?: () => void;
}

const PRODUCT_LETTERS = [...'NyxolLauncher'];

type StyleWithProperties = CSSProperties & Record<`--${string}`, string>;

const fixed2 = (value: number) => value.toFixed(2);

function particleStyle(particle: Mote): StyleWithProperties {
  return {
    '--x': `${fixed2(particle.x)}vmin`,
    '--y': `${fixed2(particle.y)}vmin`,
    '--o': fixed2(particle.opacity),
    width: `${particle.size}px`,
    height: `${particle.size}px`,
    animationDelay: `${particle.delay}ms`,
    animationDuration: `${particle.duration}ms`,
  };
}

function starStyle(star: Star): StyleWithProperties {
  return {
    left: `${fixed2(star.x)}%`,
    top: `${fixed2(star.y)}%`,
    width: `${star.size}px`,
    height: `${star.size}px`,
    '--o': fixed2(star.opacity),
    animationDuration: `${star.period}ms`,
    // Every star starts part-way through its twinkle.
    animationDelay: `-${star.delay}ms`,
  };
}

/**
 * The four-second title sequence over the form of a first install. It waits for its first frame
 * to be painted and for the host to answer before anything moves, then plays in step with the
 * `intro` cue; Space, Escape, Enter or a press skips it.
 */
export function SetupIntro({ version, onDone, onLeave }: SetupIntroProps) {
  const { t } = useTranslation();
  const sound = useSoundEngine();
  const { wait: waitForStart, layers } = useContext(IntroStartContext);
  const [phase, setPhase] = useState<IntroPhase>('play');
  const [started, setStarted] = useState(false);
  const cue = useRef<CueHandle>(INERT_CUE);
  const skipped = useRef(false);
  const onDoneMirror = useRef(onDone);
  const onLeaveMirror = useRef(onLeave);
  onLeaveMirror.current = onLeave;
  const done = useRef(false);
  const fields = useMemo(
    () => ({ motes: generateMotes(), sparks: generateSparks(), stars: generateStars() }),
    [],
  );

  useEffect(() => {
    onDoneMirror.current = onDone;
  }, [onDone]);

  const skip = useCallback(() => {
    skipped.current = true;
    setPhase((current) => (current === 'play' ? 'skip' : current));
    // Told in the same event as the fade starts, so that the cover lifts in the same commit.
    onLeaveMirror.current?.();
    cue.current.stop(SKIP_SOUND_FADE_MS);
  }, []);

  useSkipKeys(skip);

  // Start-up: the picture waits for its first painted frame and the host's answer, and a late
  // sound joins the picture where it stands. Audio is asked for once that frame is painted and
  // `setup_ready` is on its way: making the audio context (and opening the audio output) is the
  // costliest single step of the page's start in both engines, and the first frame shows nothing
  // of it; it runs while the host shows the window.
  useEffect(() => {
    let mounted = true;
    let exitTimer: ReturnType<typeof setTimeout> | undefined;
    let innerFrame = 0;
    const outerFrame = requestAnimationFrame(() => {
      innerFrame = requestAnimationFrame(() => {
        // Asks for the same one `setup_ready` as the root view: the host hears it once.
        const ready = waitForStart();
        const unlocked = sound.unlock();
        void ready.then(() => {
          if (!mounted) return;
          const startedAt = performance.now();
          setStarted(true);
          exitTimer = setTimeout(() => {
            setPhase('exit');
            onLeaveMirror.current?.();
          }, INTRO_TIMING.exit);
          void unlocked.then((running) => {
            const elapsed = performance.now() - startedAt;
            // After a skip the overlay is already fading: a cue starting now would outlive it.
            if (!running || !mounted || skipped.current || elapsed > SOUND_JOIN_LIMIT_MS) return;
            cue.current = sound.play('intro', { offset: elapsed / 1000 });
          });
        });
      });
    });
    return () => {
      mounted = false;
      cancelAnimationFrame(outerFrame);
      cancelAnimationFrame(innerFrame);
      clearTimeout(exitTimer);
      cue.current.stop(UNMOUNT_SOUND_FADE_MS);
      cue.current = INERT_CUE;
    };
  }, [sound, waitForStart]);

  // Once the phase has left "play" the overlay fades out; a later phase replaces a pending end.
  useEffect(() => {
    if (phase === 'play') return;
    const fade = phase === 'skip' ? INTRO_TIMING.skipExit : INTRO_TIMING.end - INTRO_TIMING.exit;
    const timer = setTimeout(() => {
      if (done.current) return;
      done.current = true;
      onDoneMirror.current();
    }, fade);
    return () => clearTimeout(timer);
  }, [phase]);

  return (
    <div
      className="intro"
      role="presentation"
      data-phase={phase}
      data-started={started ? '' : undefined}
      onPointerDown={skip}
    >
      {layers ? (
        <>
          <div className="intro__sky" aria-hidden="true">
            {fields.stars.map((star, i) => (
              <span key={i} className="intro__star" style={starStyle(star)} />
            ))}
          </div>
          <div className="intro__veil" aria-hidden="true" />
          <div className="intro__content" aria-hidden="true">
            <div className="intro__mark">
              <span className="intro__glow" />
              <span className="intro__flare" />
              <span className="intro__ring" />
              <span className="intro__ring" data-second="" />
              <span className="intro__particles">
                {fields.motes.map((mote, i) => (
                  <span
                    key={`mote-${i}`}
                    className="intro__particle"
                    data-accent={mote.accent ? '' : undefined}
                    style={particleStyle(mote)}
                  />
                ))}
                {fields.sparks.map((spark, i) => (
                  <span
                    key={`spark-${i}`}
                    className="intro__spark"
                    data-accent={spark.accent ? '' : undefined}
                    style={particleStyle(spark)}
                  />
                ))}
              </span>
              <span className="intro__logo">
                <Logo size={8.5} aria-hidden="true" />
                <span className="intro__sweep qo-logo-mask" />
              </span>
            </div>
            <div className="intro__wordmark">
              {PRODUCT_LETTERS.map((letter, i) => (
                <span
                  key={i}
                  className="qo-wordmark intro__letter"
                  style={{ animationDelay: `${INTRO_TIMING.wordmark + LETTER_STEP_MS * i}ms` }}
                >
                  {letter}
                </span>
              ))}
              <BrandTag className="intro__tag qo-tabular" style={{ animationDelay: `${TAG_DELAY_MS}ms` }}>
                {version}
              </BrandTag>
            </div>
            <div className="intro__line" />
            <div className="intro__greeting">{t('setup.intro.tagline')}</div>
          </div>
          <div className="intro__bar" data-edge="top" aria-hidden="true" />
          <div className="intro__bar" data-edge="bottom" aria-hidden="true" />
          <div className="intro__hint">
            <Kbd>{t('setup.intro.space')}</Kbd>
            <span aria-hidden="true">—</span>
            <span>{t('setup.intro.skip')}</span>
          </div>
        </>
      ) : null}
    </div>
  );
}

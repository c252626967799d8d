import { ArrowRight, Check, ChevronLeft, ChevronRight, Pause, Play, Volume2, VolumeX } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../ui/components/Button';
import { IconButton } from '../../ui/components/IconButton';
import { ProgressBar } from '../../ui/components/ProgressBar';
import { Spinner } from '../../ui/components/Spinner';
import { Glass } from '../../ui/components/Glass';
import type { FinishedEvent, ProgressEvent } from '../bridge/records';
import { prefersReducedMotion } from '../../ui/visuals/reducedMotion';
import { ScreenHeading } from '../flow/ScreenHeading';
import { useSoundEngine } from '../sound';
import { isControl, navigateTo, tourKeyAction } from './navigation';
import { tourPictures } from './pictures';
import { TourPlayer } from './player';
import { buildScenes } from './scenes';
import { installStatus } from './status';
import './Tour.css';

export interface TourProps {
  language: string;
  progress: ProgressEvent | null;
  finished: FinishedEvent | null;
  onClose: () => void;
  onLaunch: () => void;
}

const pointerArrow = 'M1 1v16.2l4.1-3.9 2.9 6.9 2.9-1.2-2.9-6.8H14z';

/** The guided tour of the launcher shown while the installation runs, with its live status beneath. */
export function Tour({ language, progress, finished, onClose, onLaunch }: TourProps) {
  const { t } = useTranslation();
  const sound = useSoundEngine();
  const scenes = useMemo(() => buildScenes(language, tourPictures), [language]);
  const [reducedMotion] = useState(prefersReducedMotion);
  const [sceneIndex, setSceneIndex] = useState(0);
  const [captionShown, setCaptionShown] = useState(true);
  const [paused, setPaused] = useState(false);
  const [muted, setMuted] = useState(false);

  const stageRef = useRef<HTMLDivElement>(null);
  const pictureRefs = useRef<(HTMLImageElement | null)[]>([]);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const spotRef = useRef<HTMLDivElement>(null);
  const cursorRef = useRef<HTMLDivElement>(null);
  const rippleRef = useRef<HTMLSpanElement>(null);
  const fillRefs = useRef<(HTMLSpanElement | null)[]>([]);
  const playerRef = useRef<TourPlayer | null>(null);

  // The frame loop and the key handler live as long as the tour; they read these mirrors.
  const latest = useRef({ paused, muted, onClose, sound });
  latest.current = { paused, muted, onClose, sound };

  const goTo = (scene: number) => {
    const navigation = navigateTo(scene);
    if (navigation.kind === 'close') latest.current.onClose();
    else playerRef.current?.seek(navigation.elapsed);
  };
  const goBy = (delta: number) => goTo((playerRef.current?.sceneIndex ?? 0) + delta);
  const goByRef = useRef(goBy);
  goByRef.current = goBy;

  useEffect(() => {
    const stage = stageRef.current;
    const canvas = canvasRef.current;
    const spot = spotRef.current;
    const cursor = cursorRef.current;
    const ripple = rippleRef.current;
    if (!stage || !canvas || !spot || !cursor || !ripple) return;
    const pictures = scenes.map((_, i) => pictureRefs.current[i] ?? null);
    for (const picture of pictures) picture?.decode().catch(() => undefined);

    const player = new TourPlayer(
      { pictures, canvas, spot, cursor, ripple, fills: fillRefs.current.filter((fill) => fill !== null) },
      scenes,
      reducedMotion,
      {
        paused: () => latest.current.paused,
        muted: () => latest.current.muted,
        click: () => latest.current.sound.play('click'),
        close: () => latest.current.onClose(),
        sceneChanged: setSceneIndex,
        captionChanged: setCaptionShown,
      },
    );
    playerRef.current = player;

    const watch = new ResizeObserver(([entry]) => {
      if (!entry) return;
      const { width, height } = entry.contentRect;
      player.resize(width, height, window.devicePixelRatio || 1);
    });
    watch.observe(stage);

    let frame = requestAnimationFrame(function tick(now) {
      player.frame(now);
      frame = requestAnimationFrame(tick);
    });
    return () => {
      cancelAnimationFrame(frame);
      watch.disconnect();
      if (playerRef.current === player) playerRef.current = null;
    };
  }, [scenes, reducedMotion]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      switch (tourKeyAction(event, isControl(document.activeElement))) {
        case 'togglePause':
          event.preventDefault();
          setPaused((value) => !value);
          break;
        case 'next':
          goByRef.current(1);
          break;
        case 'previous':
          goByRef.current(-1);
          break;
        case 'toggleMute':
          setMuted((value) => !value);
          break;
        case 'close':
          latest.current.onClose();
          break;
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const scene = scenes[sceneIndex]!;
  const status = installStatus(progress, finished);
  const statusText = t(status.textKey);

  return (
    <section className="tour" aria-label={t('setup.tour.label')}>
      <ScreenHeading className="sr-only">{t('setup.tour.label')}</ScreenHeading>
      <div className="tour__stage" ref={stageRef} data-paused={paused || undefined}>
        {scenes.map((s, i) =>
          s.picture ? (
            <img
              key={s.id}
              ref={(element) => {
                pictureRefs.current[i] = element;
              }}
              className="tour__picture"
              src={s.picture}
              alt=""
              draggable={false}
              decoding="async"
            />
          ) : null,
        )}
        <canvas className="tour__spread" ref={canvasRef} aria-hidden="true" />
        <div className="tour__spot" ref={spotRef} aria-hidden="true" />
        <div className="tour__cursor" ref={cursorRef} aria-hidden="true">
          <span className="tour__ripple" ref={rippleRef} />
          <svg className="tour__pointer" viewBox="0 0 16 22">
            <path d={pointerArrow} />
          </svg>
        </div>
        <div className="tour__vignette" aria-hidden="true" />
        <div className="tour__segments">
          {scenes.map((s, i) => (
            <button
              key={s.id}
              type="button"
              className="tour__segment"
              aria-label={t('setup.tour.goTo', { index: i + 1, title: t(`setup.tour.scenes.${s.id}.title`) })}
              aria-current={i === sceneIndex ? 'step' : undefined}
              onClick={() => goTo(i)}
            >
              <span
                className="tour__segment-fill"
                ref={(element) => {
                  fillRefs.current[i] = element;
                }}
              />
            </button>
          ))}
        </div>
        <Glass className="tour__controls">
          <IconButton size="sm" label={t('setup.tour.previous')} onClick={() => goBy(-1)}>
            <ChevronLeft />
          </IconButton>
          <IconButton size="sm" label={t(paused ? 'setup.tour.play' : 'setup.tour.pause')} onClick={() => setPaused(!paused)}>
            {paused ? <Play /> : <Pause />}
          </IconButton>
          <IconButton size="sm" label={t('setup.tour.next')} onClick={() => goBy(1)}>
            <ChevronRight />
          </IconButton>
          <span className="tour__controls-gap" aria-hidden="true" />
          <IconButton size="sm" label={t(muted ? 'setup.tour.unmute' : 'setup.tour.mute')} onClick={() => setMuted(!muted)}>
            {muted ? <VolumeX /> : <Volume2 />}
          </IconButton>
        </Glass>
      </div>

      <footer className="tour__bar">
        {/* Plain text, like the status beside it: the page's one voice speaks the run, and a
            caption spoken on every scene would talk over it. */}
        <div key={sceneIndex} className="tour__caption" data-shown={captionShown || undefined}>
          <span className="tour__number" aria-hidden="true">
            {String(sceneIndex + 1).padStart(2, '0')}
          </span>
          <div className="tour__copy">
            <h2 className="tour__title">{t(`setup.tour.scenes.${scene.id}.title`)}</h2>
            <p className="tour__text">{t(`setup.tour.scenes.${scene.id}.text`)}</p>
          </div>
        </div>
        <div className="tour__install">
          <div className="tour__status">
            <span className="tour__status-icon" data-done={status.done || undefined}>
              {status.done ? <Check /> : <Spinner />}
            </span>
            <div className="tour__status-main">
              <div className="tour__status-line">
                <span className="tour__status-text">{statusText}</span>
                <span className="tour__percent qo-tabular" aria-hidden="true">
                  {status.percent}
                </span>
              </div>
              <ProgressBar size="sm" value={status.value} label={statusText} />
            </div>
          </div>
          {status.done ? (
            <Button variant="primary" iconRight={<ArrowRight />} onClick={onLaunch}>
              {t('setup.tour.open')}
            </Button>
          ) : (
            <Button variant="ghost" onClick={onClose}>
              {t('setup.tour.skip')}
            </Button>
          )}
        </div>
      </footer>
    </section>
  );
}

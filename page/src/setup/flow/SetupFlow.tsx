import { useEffect, useMemo, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import type { SetupInfo } from '../bridge/records';
import { setupBridge } from '../bridge/setupBridge';
import { runCodeKey } from '../i18n/runCodes';
import { switchLanguage } from '../i18n/translations';
import { ErrorBoundary } from '../failure/ErrorBoundary';
import { FailureCard } from '../failure/FailureCard';
import { setPageLanguage } from '../failure/pageRoot';
import { SetupIntro } from '../intro/SetupIntro';
import { useLaterParts } from '../loadLaterParts';
import { installKind, startingFolder } from './facts';
import { isInstalling, isSkyCovered, shownView, type FlowView } from './flowState';
import { openingFlowState } from './opening';
import { focusScreenHeadingOnceShown } from './ScreenHeading';
import { useFlow } from './useFlow';
import type { FallbackState, FormValues } from './WelcomeForm';
import { voice } from '../status/pageVoice';
import { progressWords, useRunVoice } from '../status/useRunVoice';

export interface SetupFlowProps {
  info: SetupInfo;
  /** Told whenever a run comes on screen or leaves it (and once at mount). */
  onInstallingChange(installing: boolean): void;
  /** Told whenever the intro or the tour starts or stops covering the window (and once at mount). */
  onCoveredChange?(covered: boolean): void;
  /** True while the intro's first frame is drawn alone: the screen beneath it waits. */
  holdScreen?: boolean;
  /** Told whenever the intro starts or stops covering the window: what lies beneath is out of reach meanwhile. */
  onIntroChange?(showing: boolean): void;
}

/** An ordinary run in install mode: intro, form, progress beside the tour, result. */
export function SetupFlow({ info, onInstallingChange, onCoveredChange, holdScreen = false, onIntroChange }: SetupFlowProps) {
  const { t } = useTranslation();
  const kind = useMemo(() => installKind(info), [info]);
  const [start] = useState(() => openingFlowState(info));
  const { state, dispatch, actions } = useFlow(setupBridge, kind, start);
  const [form, setForm] = useState<Omit<FormValues, 'launchAfter'>>(() => ({
    language: info.language,
    dir: startingFolder(info),
    freeMb: info.freeMb,
    desktopShortcut: true,
    startMenuShortcut: true,
  }));
  const values: FormValues = { ...form, launchAfter: state.launchAfter };

  const installing = isInstalling(state);
  useEffect(() => onInstallingChange(installing), [installing, onInstallingChange]);
  const covered = isSkyCovered(state);
  useEffect(() => onCoveredChange?.(covered), [covered, onCoveredChange]);

  const view = shownView(state);
  const intro = view === 'intro';
  useEffect(() => onIntroChange?.(intro), [intro, onIntroChange]);

  // The screens come with the later parts of the page, loaded once the first frame is painted.
  const parts = useLaterParts();
  const later = holdScreen ? undefined : parts;

  // A new screen takes the focus to its heading once it is in place and reachable (the intro's
  // cover lifted, the later parts arrived): left on a control that is gone, the focus would fall
  // to the document's body, and a screen reader would say nothing of the change.
  const focusedView = useRef<FlowView>(view);
  const shown = later !== undefined;
  useEffect(() => {
    // The screen the page opens on keeps the focus where the page starts.
    if (view === 'intro' || !shown || focusedView.current === view) return;
    focusedView.current = view;
    return focusScreenHeadingOnceShown();
  }, [view, shown]);

  // The run as the page's one voice says it: the new screen, its status at a listener's pace, the outcome.
  const running = state.screen === 'installing';
  const outcome =
    state.screen === 'done'
      ? t(kind.existing ? 'setup.done.titleUpdate' : 'setup.done.title', { version: info.version })
      : state.screen === 'failed'
        ? `${t('setup.failed.title')}. ${t(runCodeKey(state.finished?.code ?? 0), { code: state.finished?.code ?? 0 })}`
        : null;
  useRunVoice({
    running,
    progress: state.progress,
    opening: t(kind.existing ? 'setup.progress.titleUpdate' : 'setup.progress.title'),
    outcome,
    words: progressWords(t),
  });

  // A refusal on the form or a launch that failed, said once as its banner appears.
  useEffect(() => {
    if (state.error !== null) voice().say(`${t(state.screen === 'done' ? 'setup.failed.launch' : 'setup.failed.title')}. ${state.error}`);
    // Said in the words of the moment it came; a later language switch says nothing again.
  }, [state.error]);

  // The hand-over to the classic installer: pending while the host writes it, then gone to it
  // (the window hides) or refused in words. Install waits meanwhile: the host would refuse it.
  const [fallback, setFallback] = useState<FallbackState>({ pending: false, error: null });
  const handOver = () => {
    if (fallback.pending) return;
    setFallback({ pending: true, error: null });
    void actions.fallback().then((refusal) => {
      setFallback({ pending: refusal === null, error: refusal });
      if (refusal !== null) voice().say(refusal);
    });
  };

  // Space freed elsewhere counts: the form measures its folder again when the window gets the focus back.
  const formDir = useRef(form.dir);
  formDir.current = form.dir;
  const onForm = state.screen === 'welcome';
  useEffect(() => {
    if (!onForm) return;
    const measure = () =>
      void actions.measureFreeSpace(formDir.current, (freeMb) => setForm((current) => ({ ...current, freeMb })));
    window.addEventListener('focus', measure);
    return () => window.removeEventListener('focus', measure);
  }, [onForm, actions]);

  const openTour = kind.existing ? undefined : () => dispatch({ type: 'tourOpened' });
  const launchAndClose = () => void actions.launchAndClose();

  let screen = null;
  if (!later) {
    // Nothing beneath the intro yet.
  } else if (view === 'tour') {
    screen = (
      <later.Tour
        language={form.language}
        progress={state.progress}
        finished={state.finished}
        onClose={() => dispatch({ type: 'tourClosed' })}
        onLaunch={launchAndClose}
      />
    );
  } else if (state.screen === 'installing') {
    screen = <later.InstallingCard existing={kind.existing} dir={form.dir} progress={state.progress} onReplay={openTour} />;
  } else if (state.screen === 'done') {
    screen = (
      <later.DoneCard
        existing={kind.existing}
        version={info.version}
        launchAfter={state.launchAfter}
        error={state.error}
        onClose={() => void actions.close()}
        onLaunch={launchAndClose}
        onReplay={openTour}
      />
    );
  } else if (state.screen === 'failed') {
    screen = (
      <later.FailedCard
        code={state.finished?.code ?? 0}
        fallback={fallback}
        onFallback={handOver}
        onRetry={() => void actions.retry()}
      />
    );
  } else {
    screen = (
      <later.WelcomeForm
        info={info}
        kind={kind}
        values={values}
        error={state.error}
        onLanguage={(language) => {
          setForm((current) => ({ ...current, language }));
          switchLanguage(language);
          setPageLanguage(language);
        }}
        onChangeFolder={() =>
          void actions.pickFolder(
            form.dir,
            (dir) => setForm((current) => ({ ...current, dir })),
            (freeMb) => setForm((current) => ({ ...current, freeMb })),
          )
        }
        onToggle={(name, value) => {
          if (name === 'launchAfter') dispatch({ type: 'launchAfterChanged', value });
          else setForm((current) => ({ ...current, [name]: value }));
        }}
        fallback={fallback}
        onFallback={handOver}
        onInstall={() => {
          if (!fallback.pending) void actions.install(values);
        }}
      />
    );
  }

  return (
    <>
      {/* A screen that fails shows the failure card in its place; the caption stays. */}
      {screen ? (
        <ErrorBoundary key={view} where={`screen ${view}`} fallback={<FailureCard language={form.language} />}>
          {screen}
        </ErrorBoundary>
      ) : null}
      {/* The overlay covers the whole window: mounted on the body, no panel's backdrop filter or
          transform can turn it into a box the size of the card. */}
      {state.screen === 'intro'
        ? createPortal(<SetupIntro version={info.version} onDone={() => dispatch({ type: 'introDone' })} onLeave={() => onIntroChange?.(false)} />, document.body)
        : null}
    </>
  );
}

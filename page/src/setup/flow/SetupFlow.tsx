import { useEffect, useMemo, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import type { SetupInfo } from '../bridge/records';
import { setupBridge } from '../bridge/setupBridge';
import { switchLanguage } from '../i18n/translations';
import { ErrorBoundary } from '../failure/ErrorBoundary';
import { FailureCard } from '../failure/FailureCard';
import { SetupIntro } from '../intro/SetupIntro';
import { useLaterParts } from '../loadLaterParts';
import { installKind, startingFolder } from './facts';
import { isInstalling, isSkyCovered, shownView, type FlowView } from './flowState';
import { openingFlowState } from './opening';
import { focusScreenHeading } from './ScreenHeading';
import { useFlow } from './useFlow';
import type { FormValues } from './WelcomeForm';

export interface SetupFlowProps {
  info: SetupInfo;
  /** Told whenever a run comes on screen or leaves it (and once at mount). */
  onInstallingChange(installing: boolean): void;
  /** Told whenever the intro or the tour starts or stops covering the window (and once at mount). */
  onCoveredChange?(covered: boolean): void;
  /** True while the intro's first frame is drawn alone: the screen beneath it waits. */
  holdScreen?: boolean;
}

/** An ordinary run in install mode: intro, form, progress beside the tour, result. */
export function SetupFlow({ info, onInstallingChange, onCoveredChange, holdScreen = false }: SetupFlowProps) {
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

  // A new screen takes the focus to its heading: left on a control that is gone, it would fall to
  // the document's body, and a screen reader would say nothing of the change.
  const view = shownView(state);
  const lastView = useRef<FlowView>(view);
  useEffect(() => {
    if (lastView.current === view) return;
    lastView.current = view;
    if (view === 'intro') return;
    focusScreenHeading();
    // The control that was pressed can still let the focus go after this, to the body: the
    // heading takes it back on the next frame.
    const frame = requestAnimationFrame(() => {
      if (document.activeElement === document.body) focusScreenHeading();
    });
    return () => cancelAnimationFrame(frame);
  }, [view]);

  const openTour = kind.existing ? undefined : () => dispatch({ type: 'tourOpened' });
  const launchAndClose = () => void actions.launchAndClose();

  // The screens come with the later parts of the page, loaded once the first frame is painted.
  const parts = useLaterParts();
  const later = holdScreen ? undefined : parts;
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
        onFallback={() => void actions.fallback()}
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
        onFallback={() => void actions.fallback()}
        onInstall={() => void actions.install(values)}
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
        ? createPortal(<SetupIntro version={info.version} onDone={() => dispatch({ type: 'introDone' })} />, document.body)
        : null}
    </>
  );
}

import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { Logo } from '../ui/components/Logo';
import { setupBridge } from './bridge/setupBridge';
import { captionGlyphs } from './captionGlyphs';
import { voice } from './status/pageVoice';
import './SetupTitlebar.css';

// The caption asks and forgets: a refused window request changes nothing on the page.
const requestWindow = (action: 'minimize' | 'close') => void setupBridge.window(action).catch(() => undefined);

export interface SetupTitlebarProps {
  /** False while an installation runs: the window must stay until it ends. */
  closable: boolean;
}

/**
 * The page-drawn caption of the frameless window. A press on an element carrying
 * `data-drag-region` (the element itself, not its children) moves the window; buttons never do.
 * Its buttons are keyboard stops like any other; the view places the caption after the screen's
 * content in the document, so Tab reaches them last.
 */
export function SetupTitlebar({ closable }: SetupTitlebarProps) {
  const { t } = useTranslation();
  const reason = useId();

  return (
    <header className="titlebar setup__titlebar" data-drag-region="">
      <span className="titlebar__brand flex items-center gap-2 text-sm font-semibold" data-drag-region="">
        <Logo size={1.25} aria-hidden="true" />
        NyxolLauncher
      </span>
      <div className="window-controls">
        <button
          type="button"
          aria-label={t('window.minimize')}
          onClick={() => requestWindow('minimize')}
        >
          {captionGlyphs.minimize}
        </button>
        {/* Held back during a run, never disabled: a disabled button cannot take the focus, and a
            screen reader user would never learn why it does nothing. A press says why. */}
        <button
          type="button"
          data-close=""
          aria-label={t('window.close')}
          aria-disabled={closable ? undefined : true}
          aria-describedby={closable ? undefined : reason}
          onClick={() => (closable ? requestWindow('close') : voice().say(t('setup.closeLater')))}
        >
          {captionGlyphs.close}
        </button>
        {closable ? null : (
          <span id={reason} hidden>
            {t('setup.closeLater')}
          </span>
        )}
      </div>
    </header>
  );
}

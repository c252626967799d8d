import { useTranslation } from 'react-i18next';
import { Logo } from '../ui/components/Logo';
import { setupBridge } from './bridge/setupBridge';
import { captionGlyphs } from './captionGlyphs';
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
        <button
          type="button"
          data-close=""
          aria-label={t('window.close')}
          disabled={!closable}
          onClick={() => requestWindow('close')}
        >
          {captionGlyphs.close}
        </button>
      </div>
    </header>
  );
}

// The five libraries the page is built on and nothing else: React with react-dom, motion, i18next
// with its React binding, the Radix primitives the page uses (tooltip, with its positioning,
// checkbox and slot) and lucide's icon runtime with one icon. A root that mounts one of each, so
// that the bundler keeps what a page using them keeps. The page's script is weighed against this
// one; the rest of the page's script is the page's own part.
import { createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { MotionConfig, motion } from 'motion/react';
import i18next from 'i18next';
import { initReactI18next, useTranslation } from 'react-i18next';
import * as Tooltip from '@radix-ui/react-tooltip';
import * as Checkbox from '@radix-ui/react-checkbox';
import { Slot } from '@radix-ui/react-slot';
import { Check } from 'lucide-react';

function Text() {
  const { t } = useTranslation();
  return createElement(Slot, null, createElement('span', null, t('text')));
}

const translator = i18next.createInstance();
const mount = document.getElementById('root');
if (mount) {
  void translator.use(initReactI18next).init({ resources: { en: { translation: { text: 'text' } } }, lng: 'en' });
  createRoot(mount).render(
    createElement(MotionConfig, { reducedMotion: 'user' },
      createElement(motion.div, { initial: { opacity: 0 }, animate: { opacity: 1 } },
        createElement(Text),
        createElement(Tooltip.Provider, null,
          createElement(Tooltip.Root, null,
            createElement(Tooltip.Trigger, null, 'trigger'),
            createElement(Tooltip.Portal, null, createElement(Tooltip.Content, null, 'tip')))),
        createElement(Checkbox.Root, null, createElement(Checkbox.Indicator, null, createElement(Check))))),
  );
}

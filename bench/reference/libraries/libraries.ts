// React, react-dom and motion and nothing else: a root with one animated element, so that the
// bundler keeps what a page mounting motion components keeps. The page's script is weighed
// against this one.
import { createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { MotionConfig, motion } from 'motion/react';

const mount = document.getElementById('root');
if (mount) {
  createRoot(mount).render(
    createElement(MotionConfig, { reducedMotion: 'user' },
      createElement(motion.div, { initial: { opacity: 0 }, animate: { opacity: 1 } })),
  );
}

import type { ComponentPropsWithoutRef } from 'react';

/**
 * A screen's top-level heading. When the flow changes screens it moves the keyboard focus here
 * (`focusScreenHeading`), so a screen reader announces the new screen instead of falling silent
 * on the document's body; the heading takes focus from script only, never from Tab.
 */
export function ScreenHeading(props: ComponentPropsWithoutRef<'h1'>) {
  return <h1 {...props} tabIndex={-1} data-screen-heading="" />;
}

/** Moves the focus to the heading of the screen now showing, if there is one; true once it has it. */
export function focusScreenHeading(root: ParentNode = document): boolean {
  const heading = root.querySelector<HTMLElement>('[data-screen-heading]');
  heading?.focus({ preventScroll: false });
  return heading !== null && document.activeElement === heading;
}

/** Frames a new screen may take to become reachable (an inert cover lifted, its parts mounted). */
const focusFrames = 30;

/**
 * Focuses the new screen's heading now and again on each of the next frames until it holds the
 * focus: the heading may still be out of reach (under an inert cover that lifts in the parent's
 * next render), and the control that was pressed can let the focus go to the body after this. A
 * screen reader hears the heading only once it is focusable and shown. Returns the cancel.
 */
export function focusScreenHeadingOnceShown(): () => void {
  let frame = 0;
  let left = focusFrames;
  const attempt = () => {
    const holds = focusScreenHeading();
    left -= 1;
    // Once it holds, one more frame: a press that ends after this could still take it away.
    if (left > 0 && (!holds || left === focusFrames - 1)) frame = requestAnimationFrame(attempt);
  };
  attempt();
  return () => cancelAnimationFrame(frame);
}

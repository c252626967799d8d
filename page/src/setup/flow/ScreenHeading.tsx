import type { ComponentPropsWithoutRef } from 'react';

/**
 * A screen's top-level heading. When the flow changes screens it moves the keyboard focus here
 * (`focusScreenHeading`), so a screen reader announces the new screen instead of falling silent
 * on the document's body; the heading takes focus from script only, never from Tab.
 */
export function ScreenHeading(props: ComponentPropsWithoutRef<'h1'>) {
  return <h1 {...props} tabIndex={-1} data-screen-heading="" />;
}

/** Moves the focus to the heading of the screen now showing, if there is one. */
export function focusScreenHeading(root: ParentNode = document): void {
  root.querySelector<HTMLElement>('[data-screen-heading]')?.focus({ preventScroll: false });
}

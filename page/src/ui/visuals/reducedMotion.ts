// The system's reduced-motion preference, the one place the page asks for it. The root's motion
// mark (visual settings) governs the style sheet; where the settings leave motion on, views that
// must still honour the system's wish (the setup's intro and tour) ask here, once, when they open.

/** Whether the user asks for less motion; where media queries cannot be asked, they do not. */
export function prefersReducedMotion(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

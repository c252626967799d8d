/** Whether the user asks for less motion; where media queries cannot be asked, they do not. */
export function prefersReducedMotion(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

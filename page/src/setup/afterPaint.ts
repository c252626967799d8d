/**
 * Calls `then` once the frame holding what the document shows now has been painted: the callback
 * of the second animation frame runs after the first one reached the screen. Returns the cancel.
 */
export function afterPaint(then: () => void): () => void {
  let second = 0;
  const first = requestAnimationFrame(() => {
    second = requestAnimationFrame(then);
  });
  return () => {
    cancelAnimationFrame(first);
    cancelAnimationFrame(second);
  };
}

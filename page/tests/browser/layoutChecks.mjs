// Layout checks shared by the browser tests: run in the page with page.evaluate.

/**
 * Whatever can be read or pressed lies in the window, or is brought there by scrolling, nothing
 * scrolls sideways, and no text is cut short by an ellipsis (a box narrower than its text). Runs in
 * the page.
 */
export const clippingProblems = () => {
  const problems = [];
  for (const scroller of document.querySelectorAll('.setup__body, .setup-update')) {
    if (scroller.scrollWidth > scroller.clientWidth + 1) problems.push(`${scroller.className}: scrolls sideways`);
  }
  const clippers = (element) => {
    const found = [];
    for (let node = element.parentElement; node; node = node.parentElement) {
      const style = getComputedStyle(node);
      if (style.overflowX !== 'visible' || style.overflowY !== 'visible') found.push(node);
    }
    return found;
  };
  const readable = 'h1, h2, p, label, button, [role="radio"], [role="progressbar"], .qo-banner, span';
  for (const element of document.querySelectorAll(readable)) {
    if (element.closest('.sr-only, .qo-bg, [aria-hidden="true"] svg') || element.getClientRects().length === 0) continue;
    if (element.matches('span') && ![...element.childNodes].some((node) => node.nodeType === 3 && node.textContent.trim())) continue;
    element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const box = element.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) continue;
    const what = `${element.tagName.toLowerCase()} "${element.textContent.trim().slice(0, 30)}"`;
    const within = (outer) =>
      box.left >= outer.left - 1 && box.top >= outer.top - 1 && box.right <= outer.right + 1 && box.bottom <= outer.bottom + 1;
    if (!within({ left: 0, top: 0, right: innerWidth, bottom: innerHeight }) && box.height < innerHeight) {
      problems.push(`${what}: out of the window`);
      continue;
    }
    // A text taller than a scrolling box is read by scrolling through it: only its width must fit.
    const cut = clippers(element).find((clipper) => {
      const outer = clipper.getBoundingClientRect();
      const scrolls = /auto|scroll/.test(getComputedStyle(clipper).overflowY);
      if (scrolls && box.height > clipper.clientHeight) return box.left < outer.left - 1 || box.right > outer.right + 1;
      return !within(outer);
    });
    if (cut) problems.push(`${what}: cut off by .${[...cut.classList].join('.') || cut.tagName}`);
    // Cut inside its own box (text-overflow: ellipsis, or hidden): the box is narrower than its
    // text. A path shown shortened carries itself whole in its title and is read from there.
    const own = getComputedStyle(element);
    if (own.overflowX !== 'visible' && element.scrollWidth > element.clientWidth + 1 && !element.hasAttribute('title')) {
      problems.push(`${what}: cut short${own.textOverflow === 'ellipsis' ? ' by an ellipsis' : ''}`);
    }
  }
  return problems;
};


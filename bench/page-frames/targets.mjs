// What is played and measured: the intro and the tour on the built setup page (page/dist, preview
// mode) as they are mounted for real, the sky on its harness page, each at the window's size.
export const viewport = { width: 1040, height: 660 };
export const targets = [
  // The intro plays four seconds from its start (after the page's first painted frames and the
  // ready answer), its exit included.
  {
    name: 'intro',
    root: 'dist',
    path: '/setup.html',
    seconds: 4,
    start: (page) => page.locator('.intro[data-started]').waitFor(),
  },
  // The tour from its first scene through the reveal of the second (4.88 s to 5.6 s) and on; the
  // slow preview run keeps the installation going all the while.
  {
    name: 'tour',
    root: 'dist',
    path: '/setup.html#slow',
    seconds: 7,
    start: async (page) => {
      await page.locator('.intro[data-started]').waitFor();
      await page.keyboard.press('Space');
      await page.locator('.intro').waitFor({ state: 'detached' });
      await page.locator('.setup__card .qo-btn--primary').click();
      await page.locator('.tour').waitFor();
    },
  },
  // The sky's hills step at 30 frames per second for as long as the page is open: measured once
  // the page has settled after loading.
  { name: 'background', root: 'dist-dev/sky', path: '/sky.html', seconds: 6, start: (page) => page.waitForTimeout(1000) },
];
